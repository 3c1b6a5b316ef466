#pragma once

#include "app/AppFramework/ApplicationContext.h"
#include "app/WebAccount/IAccountController.h"

#include <memory>

namespace Zelmar { namespace App { namespace Web {

class AccountControllerFactory {
public:
    // The application context's account controller: signed out, refusing to sign in and sending
    // nothing. The account panel signs in through its own logic (Gui::ZelmarIdLogic) and keeps
    // the account's state there; nothing in the program asks this controller.
    static std::shared_ptr<IAccountController> create(ITopManager& context);
};

}}} // namespace Zelmar::App::Web
