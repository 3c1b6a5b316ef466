#include "app/WebAccount/AccountControllerFactory.h"

namespace Zelmar { namespace App { namespace Web {

namespace {

class SignedOutAccountController : public IAccountController {
public:
    bool IsConfigured() const override { return false; }
    bool IsSignedIn() const override { return false; }
    std::string GetUserName() const override { return std::string(); }
    bool SignIn() override { return false; }
    void SignOut() override {}
    // The state never changes, so there is nothing to tell an observer.
    void RegisterObserver(IAccountObserver*) override {}
    void UnregisterObserver(IAccountObserver*) override {}
};

} // namespace

std::shared_ptr<IAccountController> AccountControllerFactory::create(ITopManager&)
{
    return std::make_shared<SignedOutAccountController>();
}

}}} // namespace Zelmar::App::Web
