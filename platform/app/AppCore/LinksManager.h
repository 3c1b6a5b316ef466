#pragma once

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/IPartnerTracking.h"
#include "app/AppFramework/ContextServices.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/LaunchType/ILaunchTypeProcessor.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "base/Exception/NotNull.h"

#include <functional>
#include <memory>

namespace Zelmar {
namespace App {

// Resolves link keys to addresses and opens them in the desktop's browser.
//
// A link's template is, in this order: the product setting "Links/<KEY>" (set by the user or an
// administrator), the web configuration's links section, the built-in default. The defaults of
// the product's own pages need the product's host, the setting "Links/HOST", which is empty
// unless an administrator sets it; outside services carry their own hosts. Only https
// templates are used: the address may carry the user's name, e-mail address and the tracking
// tail. A link with no usable template resolves to an empty address and opens nothing.
// The first seven services are required: an empty one throws std::logic_error.
class LinksManager : public ILinksManager {
public:
    using Opener = std::function<bool(const QString& url)>;

    LinksManager(const std::shared_ptr<ICustomizationManager>& customization,
        const std::shared_ptr<IHardwareInfo>& hardwareInfo, const std::shared_ptr<ILookAndFeelManager>& lookAndFeel,
        const std::shared_ptr<IMailSettingsManager>& mailSettings,
        const std::shared_ptr<IProductSettingsManager>& productSettings,
        const std::shared_ptr<IUserSettingsManager>& userSettings,
        const std::shared_ptr<ILaunchTypeProcessor>& launchType,
        const std::shared_ptr<IPartnerTracking>& partnerTracking = nullptr,
        const std::shared_ptr<IInstallerSettingsManager>& installerSettings = nullptr);
    ~LinksManager() override;

    QString GetUrl(const QString& key) override;
    QString GetUrl(Zelmar::URLKeys key) override;
    QString GenerateUrl(const QString& key, QMap<QString, QString> arguments) override;
    QString GetConfiguredUrl(Zelmar::URLKeys key) override;

    bool OpenUrl(const QString& url) const override;
    bool OpenUrl(Zelmar::URLKeys key) const override;

    // Replaces QDesktopServices::openUrl; tests watch what would open.
    void SetOpener(Opener opener);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace App
} // namespace Zelmar
