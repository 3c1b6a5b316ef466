#pragma once

#include "app/SettingsStore/IInstallerSettingsManager.h"
#include "app/SettingsStore/SettingsManager.h"

#include <memory>

namespace Zelmar::App {

class ICustomizationManager;

// The settings shared with the installer, in "Installer.ini" of the user's configuration folder.
class InstallerSettingsManager : public SettingsManager, public IInstallerSettingsManager {
public:
    explicit InstallerSettingsManager(std::shared_ptr<ICustomizationManager> customization);
    ~InstallerSettingsManager() override;

private:
    // Held so that the services this manager was made from outlive it.
    std::shared_ptr<ICustomizationManager> m_customization;
};

} // namespace Zelmar::App
