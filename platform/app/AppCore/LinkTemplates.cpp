#include "app/AppCore/LinkTemplates.h"

#include <QByteArray>

#include <array>
#include <utility>

namespace Zelmar {
namespace App {

namespace {

std::string PercentEncoded(const std::string& value)
{
    return QByteArray::fromStdString(value).toPercentEncoding().toStdString();
}

bool StartsWithHttps(const std::string& address)
{
    static const std::string scheme = "https://";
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

} // namespace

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
    std::string configured = lookup ? lookup(LinkSettingKey(linkKey)) : std::string();
    return configured.empty() ? found->second : configured;
}

std::string FillLinkTemplate(const std::string& linkTemplate, const LinkArguments& arguments)
{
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

std::string ResolveLink(URLKeys link, const LinkSettingLookup& lookup, const LinkArguments& arguments)
{
    const std::string key = FindLinkKey(link);
    if (key.empty()) {
        return std::string();
    }
    const std::string linkTemplate = ReadLinkTemplate(key, lookup);
    if (!StartsWithHttps(linkTemplate)) {
        return std::string();
    }
    return FillLinkTemplate(linkTemplate, arguments);
}

} // namespace App
} // namespace Zelmar
