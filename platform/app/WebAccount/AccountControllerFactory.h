#pragma once

#include "app/AppFramework/ApplicationContext.h"
#include "app/WebAccount/IAccountController.h"

#include <memory>

namespace Zelmar { namespace App { namespace Web {

class AccountControllerFactory {
public:
    // MediaOstrel has no account service: the controller stays signed out, refuses to sign in and
    // never sends anything anywhere.
    static std::shared_ptr<IAccountController> create(ITopManager& context);
};

}}} // namespace Zelmar::App::Web
