#pragma once

#include "app/RemoteConfig/SettingsSetter.h"
#include "app/RemoteConfig/WebConfigInitializer.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>

namespace Zelmar { namespace App { namespace WebConfig {

// The three sections of a web configuration document.
struct Sections {
    Values links;
    Values partner;
    Values customization;
};

// Reads a configuration document: a JSON object whose "version", when present, is formatVersion,
// and whose "links", "partner" and "customization" members, each optional, are objects of text
// values; a link is empty or an https address. Anything else gives none.
boost::optional<Sections> ParseWebConfig(const std::string& text, int formatVersion);

// Holds the web configuration and feeds its sections to the setters. It starts from the default
// configuration; a newer one is fetched only when the product settings name its address
// ("Links/WEB_CONFIG_URL", https only) and the context has an HTTP client, once the event loop
// runs (or on RequestUpdate). A fetched document that does not read as a configuration changes
// nothing.
class WebConfigFactory {
public:
    explicit WebConfigFactory(const WebConfigInitializer& initializer);
    ~WebConfigFactory();

    std::shared_ptr<SettingsSetter> getUrlSettingsSetter() const;
    std::shared_ptr<SettingsSetter> getPartnerSettingsSetter() const;
    std::shared_ptr<SettingsSetter> getCustomizationSettingsSetter() const;

    // Starts a fetch; false when none is made (no address, not https, no HTTP client).
    bool RequestUpdate();

    static const char* const AddressSettingKey;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}}} // namespace Zelmar::App::WebConfig
