#pragma once

#include "app/SettingsStore/IProductSettingsManager.h"
#include "app/SettingsStore/SettingsManager.h"

#include <memory>

namespace Zelmar::App {

class ICustomizationManager;
class IApplicationSettingsManager;

// The product's settings, in "Product.ini" of the user's configuration folder.
class ProductSettingsManager : public SettingsManager, public IProductSettingsManager {
public:
    ProductSettingsManager(
        std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<IApplicationSettingsManager> application);
    ~ProductSettingsManager() override;

private:
    // Held so that the services this manager was made from outlive it.
    std::shared_ptr<ICustomizationManager> m_customization;
    std::shared_ptr<IApplicationSettingsManager> m_application;
};

} // namespace Zelmar::App
