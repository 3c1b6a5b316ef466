#pragma once

#include "app/SettingsStore/IUserSettingsManager.h"
#include "app/SettingsStore/SettingsManager.h"

#include <memory>

namespace Zelmar::App {

class ICustomizationManager;
class IProductSettingsManager;

// The user's settings, in "User.ini" of the user's configuration folder.
class UserSettingsManager : public SettingsManager, public IUserSettingsManager {
public:
    UserSettingsManager(
        std::shared_ptr<ICustomizationManager> customization, std::shared_ptr<IProductSettingsManager> product);
    ~UserSettingsManager() override;

private:
    // Held so that the services this manager was made from outlive it.
    std::shared_ptr<ICustomizationManager> m_customization;
    std::shared_ptr<IProductSettingsManager> m_product;
};

} // namespace Zelmar::App
