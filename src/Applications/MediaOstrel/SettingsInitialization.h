#pragma once

#include "app/AppFramework/ApplicationContext.h"

#include <memory>

namespace Zelmar {
namespace App {
class ICustomizationManager;
}
} // namespace Zelmar

// Makes the five settings managers and puts each in the context before the next is made, since
// the product and user settings are made from those before them: application, product, user,
// mail, installer. The first form uses the application object's context.
void InitializeSettingsManagers(const std::shared_ptr<Zelmar::App::ICustomizationManager>& customization);
void InitializeSettingsManagers(Zelmar::App::IApplicationContext& context,
    const std::shared_ptr<Zelmar::App::ICustomizationManager>& customization);
