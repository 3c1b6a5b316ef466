#pragma once

#include "app/AppCore/LinkKeys.h"

#include <functional>
#include <string>

namespace Zelmar {
namespace App {

// What the links manager puts in place of the placeholders of a link template.
struct LinkArguments {
    // "-TAIL_WITH_ARGS-": the common tail of tracking arguments. It is already a query fragment
    // ("a=1&b=2") built by the links manager, so it goes in as given.
    std::string tailWithArgs;
    // The rest are single values and are percent-encoded, so that no value can add or change
    // arguments of the address: "-LANG-", "-APP_VERSION-", "-NAME-", "-EMAIL-",
    // "-NEWSLETTER_CONFIRMED-", "-ADDITIONALS_INSTALLED-".
    std::string language;
    std::string appVersion;
    std::string name;
    std::string email;
    std::string newsletterConfirmed;
    std::string additionalsInstalled;
};

// Reads one setting by its full key; an unset setting reads as an empty text.
using LinkSettingLookup = std::function<std::string(const std::string& key)>;

// The setting that holds the template of a link key: "Links/<KEY>".
std::string LinkSettingKey(const std::string& linkKey);

// The setting that names the host of the product's own pages and services ("https://" and the
// host, optionally with a leading path); empty by default, and then every link of the product's
// own site is unavailable.
extern const char* const ProductHostSettingKey;

// The configured template of a link key, else its default. A key outside the link table reads
// nothing and gives an empty template. A template of the product's own site (one that begins
// with "/") comes back with the product's host in front, or empty while no host is set.
std::string ReadLinkTemplate(const std::string& linkKey, const LinkSettingLookup& lookup);

// Fills the placeholders of a template in one pass over the template: text that a value brings
// in is never scanned again, and anything that is not a placeholder, Qt-style "%1" and "%2"
// markers included, is kept as it stands for the caller to fill. "-AMP-" becomes "&".
std::string FillLinkTemplate(const std::string& linkTemplate, const LinkArguments& arguments);

// The finished address of a link, or an empty text when the link is unknown, has no configured
// template, or its template is not an https address: the query may carry the user's name and
// e-mail address and the tracking arguments, which must not travel in the clear.
std::string ResolveLink(URLKeys link, const LinkSettingLookup& lookup, const LinkArguments& arguments);

// The same address whatever its scheme, for a web service that refuses a plain http address
// and says why; still empty when the link has no template.
std::string ResolveLinkUnchecked(URLKeys link, const LinkSettingLookup& lookup, const LinkArguments& arguments);

} // namespace App
} // namespace Zelmar
