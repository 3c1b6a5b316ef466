/*
 * Opens the product's settings through the SettingsManager base first, then keeps shared ownership
 * of two services without calling either.
 */
#include "app/SettingsStore/ProductSettingsManager.h"

namespace Zelmar::App {

ProductSettingsManager::ProductSettingsManager(
    std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<IApplicationSettingsManager> application)
    : SettingsManager(FilePathFor(QStringLiteral("Product.ini")))
    , m_customization(std::move(customization))
    , m_application(std::move(application))
{
}

ProductSettingsManager::~ProductSettingsManager() = default;

} // namespace Zelmar::App
