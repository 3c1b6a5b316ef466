#pragma once

#include "app/AppCore/IConfigReader.h"
#include "base/Version/Version.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class QObject;

namespace Zelmar { namespace App {

// What this build of the product is called and how it presents itself: identifiers, names, the
// version, the request headers, and the customisation values that other parts look up by key.
class ICustomizationManager {
public:
    virtual ~ICustomizationManager() = default;

    virtual std::string GetProductId() const = 0;
    virtual std::string GetProductSettingsId() const = 0;
    // UTF-8.
    virtual std::string GetSingleInstanceId() const = 0;
    virtual bool IsSingleInstance() const = 0;
    virtual std::string GetOrganizationId() const = 0;
    virtual std::string GetOrganizationName() const = 0;
    virtual std::string GetOrganizationPresentableName() const = 0;
    virtual std::string GetApplicationName() const = 0;
    // UTF-8.
    virtual std::string GetApplicationTitle() const = 0;
    virtual std::string GetProductNameAbout() const = 0;
    virtual std::string GetProductNameWithOrganization() const = 0;
    virtual std::string GetModuleName() const = 0;
    // UTF-8: the name under which this application meets the product's other programs.
    virtual std::string GetApplicationInteractionId() const = 0;
    virtual Core::Version GetProductVersion() const = 0;
    // 0: an ordinary build; anything else: a build that a store distributes and updates.
    virtual int GetStoreType() const = 0;
    // The header (name, value) that identifies the program in every request it makes.
    virtual std::pair<std::string, std::string> GetUserAgent() const = 0;

    virtual bool IsStatisticsDisabled() const = 0;
    virtual std::string GetTrackerInitializerString() const = 0;

    virtual void SetCurrentLocale(const std::string& locale) = 0;
    virtual std::string GetCurrentLocale() const = 0;

    // Hides the controls below object (object itself included) that this build leaves out.
    virtual void UpdateControls(QObject* object) const = 0;

    // The customisation values by key ("DEFAULT_PRESET_ID", "TUTORIAL_VIDEO_NAME", "BUILD_VERSION"…),
    // with the web configuration's values over those built in.
    virtual std::shared_ptr<IConfigReader> GetReader() const = 0;
    std::string GetValue(const std::string& key, const std::string& defaultValue = std::string()) const
    {
        return GetReader()->GetString(key, defaultValue);
    }

    // The address template of a link key that the web configuration supplies; empty when it has none.
    virtual std::string GetUrlTemplate(const std::string& linkKey) const = 0;
    virtual std::map<std::string, std::string> GetPartnerSettings() const = 0;
};

}} // namespace Zelmar::App
