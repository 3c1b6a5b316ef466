/*
 * Ties the application's settings to a file of their own; storing, reading and notifying are left
 * to the SettingsManager base.
 */
#include "app/SettingsStore/ApplicationSettingsManager.h"

namespace Zelmar::App {

ApplicationSettingsManager::ApplicationSettingsManager(std::shared_ptr<ICustomizationManager> customization)
    : SettingsManager(FilePathFor(QStringLiteral("Application.ini")))
    , m_customization(std::move(customization))
{
}

ApplicationSettingsManager::~ApplicationSettingsManager() = default;

} // namespace Zelmar::App
