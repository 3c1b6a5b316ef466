/*
 * Binds the installer's settings to their file; the base opens it before the customization pointer
 * is stored.
 */
#include "app/SettingsStore/InstallerSettingsManager.h"

namespace Zelmar::App {

InstallerSettingsManager::InstallerSettingsManager(std::shared_ptr<ICustomizationManager> customization)
    : SettingsManager(FilePathFor(QStringLiteral("Installer.ini")))
    , m_customization(std::move(customization))
{
}

InstallerSettingsManager::~InstallerSettingsManager() = default;

} // namespace Zelmar::App
