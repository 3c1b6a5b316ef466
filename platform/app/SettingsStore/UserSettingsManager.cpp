/*
 * Opens the settings store on User.ini through the base class and takes a share in both services
 * for the manager's lifetime.
 */
#include "app/SettingsStore/UserSettingsManager.h"

namespace Zelmar::App {

UserSettingsManager::UserSettingsManager(
    std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<IProductSettingsManager> product)
    : SettingsManager(FilePathFor(QStringLiteral("User.ini")))
    , m_customization(std::move(customization))
    , m_product(std::move(product))
{
}

UserSettingsManager::~UserSettingsManager() = default;

} // namespace Zelmar::App
