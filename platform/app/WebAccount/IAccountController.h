#pragma once

#include <string>

namespace Zelmar { namespace App { namespace Web {

class IAccountObserver {
public:
    virtual ~IAccountObserver() = default;
    virtual void OnSignedInChanged(bool signedIn) = 0;
};

// The user's web account.
class IAccountController {
public:
    virtual ~IAccountController() = default;
    // Whether an account service is set up at all; without one nothing about accounts is offered.
    virtual bool IsConfigured() const = 0;
    virtual bool IsSignedIn() const = 0;
    // The signed-in user's display name; empty when signed out.
    virtual std::string GetUserName() const = 0;
    // Starts signing in; false when signing in is not possible.
    virtual bool SignIn() = 0;
    virtual void SignOut() = 0;
    virtual void RegisterObserver(IAccountObserver* observer) = 0;
    virtual void UnregisterObserver(IAccountObserver* observer) = 0;
};

}}} // namespace Zelmar::App::Web
