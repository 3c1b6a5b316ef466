#pragma once

#include "app/AppFramework/ApplicationContext.h"

#include <memory>
#include <string>
#include <vector>

namespace Zelmar {
namespace App {
class ICustomizationManager;
}
} // namespace Zelmar

// The modules whose style sheets and translations make up the program's look, in the order they
// are joined; the OpenGL switching module carries the organisation's id in its name.
std::vector<std::string> LookAndFeelModules(const std::string& organizationId);

// Makes the look-and-feel manager over the application folder's themes and puts it in the
// context; starts it with the stored "locale" ("unknown" when none, which lets the manager
// choose) and the theme "Dark" when none is stored; writes the locale in use back under
// "locale" and tells the customisation manager; applies the united style sheet to the
// application; and has the messages of the preset storage and of the processing core translated
// through Qt. Needs the product settings manager in the context. The first form uses the
// application object's context.
void InitializeLookAndFeelManager(std::shared_ptr<Zelmar::App::ICustomizationManager> customization);
void InitializeLookAndFeelManager(
    Zelmar::App::IApplicationContext& context, std::shared_ptr<Zelmar::App::ICustomizationManager> customization);
