#pragma once

#include "app/AppCore/ICustomizationManager.h"
#include "app/RemoteConfig/SettingsSetter.h"

#include <memory>
#include <string>

namespace Zelmar { namespace App {

// The customisation of this build, read from the INI file compiled into the program's resources
// (":/" followed by path) and completed by the web configuration's sections.
class CustomizationManager : public ICustomizationManager {
public:
    // A missing or unreadable customisation file throws Zelmar::Core::IOException: without it the
    // program would not know its own settings folder.
    CustomizationManager(const std::string& path, const std::shared_ptr<WebConfig::SettingsSetter>& urlSettingsSetter,
        const std::shared_ptr<WebConfig::SettingsSetter>& partnerSettingsSetter,
        const std::shared_ptr<WebConfig::SettingsSetter>& customizationSettingsSetter, int appType);
    ~CustomizationManager() override;

    std::string GetProductId() const override;
    std::string GetProductSettingsId() const override;
    std::string GetSingleInstanceId() const override;
    bool IsSingleInstance() const override;
    std::string GetOrganizationId() const override;
    std::string GetOrganizationName() const override;
    std::string GetOrganizationPresentableName() const override;
    std::string GetApplicationName() const override;
    std::string GetApplicationTitle() const override;
    std::string GetProductNameAbout() const override;
    std::string GetProductNameWithOrganization() const override;
    std::string GetModuleName() const override;
    std::string GetApplicationInteractionId() const override;
    Core::Version GetProductVersion() const override;
    int GetStoreType() const override;
    std::pair<std::string, std::string> GetUserAgent() const override;
    bool IsStatisticsDisabled() const override;
    std::string GetTrackerInitializerString() const override;
    void SetCurrentLocale(const std::string& locale) override;
    std::string GetCurrentLocale() const override;
    void UpdateControls(QObject* object) const override;
    std::shared_ptr<IConfigReader> GetReader() const override;
    std::string GetUrlTemplate(const std::string& linkKey) const override;
    std::map<std::string, std::string> GetPartnerSettings() const override;

    int GetApplicationType() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}} // namespace Zelmar::App
