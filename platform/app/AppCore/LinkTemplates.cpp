/*
 * Turns a link number into a finished address. The number gives a key, the key a template from the
 * settings or the built-in table, and a template that begins with "/" gets the product's host in
 * front. Placeholders are filled last, and ResolveLink then lets only an https result through.
 * Each stage reports failure as an empty text, which the next one passes on, so callers have a
 * single case to test. Nothing is cached: settings are read again on every call.
 */
#include "app/AppCore/LinkTemplates.h"

#include <QByteArray>

#include <array>
#include <utility>

namespace Zelmar {
namespace App {

namespace {

// Works on the UTF-8 bytes, so "a&b=c" becomes "a%26b%3Dc" and a space "%20". Hyphens stay as they
// are, so a value can still spell a placeholder after encoding.
std::string PercentEncoded(const std::string& value)
{
    return QByteArray::fromStdString(value).toPercentEncoding().toStdString();
}

bool StartsWithHttps(const std::string& address)
{
    static const std::string scheme = "https://";
    // The bare scheme, 8 characters long, is refused too; the test also keeps the index below
    // within the address.
    if (address.size() <= scheme.size()) {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = address[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != scheme[i]) {
            return false;
        }
    }
    return true;
}

// The host as set, without the slashes that would double the one the template begins with.
std::string ProductHost(const LinkSettingLookup& lookup)
{
    std::string host = lookup ? lookup(ProductHostSettingKey) : std::string();
    const std::size_t first = host.find_first_not_of(" \t");
    // Blanks go before slashes: in "h/ " the blank would otherwise hide the slash. A host of
    // blanks or slashes alone ends up empty and counts as not set.
    host = first == std::string::npos ? std::string() : host.substr(first, host.find_last_not_of(" \t") - first + 1);
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    return host;
}

} // namespace

const char* const ProductHostSettingKey = "Links/HOST";

std::string LinkSettingKey(const std::string& linkKey)
{
    return "Links/" + linkKey;
}

std::string ReadLinkTemplate(const std::string& linkKey, const LinkSettingLookup& lookup)
{
    const auto found = DefaultLinks.find(linkKey);
    if (found == DefaultLinks.end()) {
        return std::string();
    }
    const std::string configured = lookup ? lookup(LinkSettingKey(linkKey)) : std::string();
    const std::string& linkTemplate = configured.empty() ? found->second : configured;
    if (linkTemplate.empty() || linkTemplate.front() != '/') {
        return linkTemplate;
    }
    const std::string host = ProductHost(lookup);
    return host.empty() ? std::string() : host + linkTemplate;
}

std::string FillLinkTemplate(const std::string& linkTemplate, const LinkArguments& arguments)
{
    // No placeholder is the beginning of another, so their order here does not affect the result.
    const std::array<std::pair<std::string, std::string>, 8> placeholders = { {
        { "-TAIL_WITH_ARGS-", arguments.tailWithArgs },
        { "-AMP-", "&" },
        { "-LANG-", PercentEncoded(arguments.language) },
        { "-APP_VERSION-", PercentEncoded(arguments.appVersion) },
        { "-NAME-", PercentEncoded(arguments.name) },
        { "-EMAIL-", PercentEncoded(arguments.email) },
        { "-NEWSLETTER_CONFIRMED-", PercentEncoded(arguments.newsletterConfirmed) },
        { "-ADDITIONALS_INSTALLED-", PercentEncoded(arguments.additionalsInstalled) },
    } };

    std::string result;
    result.reserve(linkTemplate.size());
    std::size_t position = 0;
    while (position < linkTemplate.size()) {
        bool replaced = false;
        if (linkTemplate[position] == '-') {
            for (const auto& placeholder : placeholders) {
                // The comparison stops at the template's end, so a cut-off placeholder there does
                // not match and is copied. A match takes its closing hyphen along: with language
                // "en", "-LANG-AMP-" gives "enAMP-".
                if (linkTemplate.compare(position, placeholder.first.size(), placeholder.first) == 0) {
                    result += placeholder.second;
                    position += placeholder.first.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            result += linkTemplate[position];
            ++position;
        }
    }
    return result;
}

std::string ResolveLinkUnchecked(URLKeys link, const LinkSettingLookup& lookup, const LinkArguments& arguments)
{
    const std::string key = FindLinkKey(link);
    if (key.empty()) {
        return std::string();
    }
    const std::string linkTemplate = ReadLinkTemplate(key, lookup);
    return linkTemplate.empty() ? std::string() : FillLinkTemplate(linkTemplate, arguments);
}

std::string ResolveLink(URLKeys link, const LinkSettingLookup& lookup, const LinkArguments& arguments)
{
    // The scheme is tested on the filled address, the text that will really be used.
    const std::string address = ResolveLinkUnchecked(link, lookup, arguments);
    return StartsWithHttps(address) ? address : std::string();
}

} // namespace App
} // namespace Zelmar
