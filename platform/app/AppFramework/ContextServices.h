/*
 * Declares the service interfaces and lists them once in a macro, from which the application
 * context generates its accessors, its observer bases and the forwarding of changes. A new service
 * therefore needs a declaration and a row in the list, and the generated code follows. Each row
 * needs an interface of its own: the context finds services by type, and a repeated interface
 * would give the observers the same base class twice.
 */
#pragma once

#include <string>

// The interfaces the application context holds, one service each. Only their names are needed
// here: the context stores shared pointers and never looks inside.

namespace Zelmar {
namespace App {
// A shared_ptr to a type that is only declared can be stored, copied and released, because its
// deleter is fixed when the object is first owned. Code that calls a service has to include that
// interface's own header.
class IApplicationSettingsManager;
class ICustomizationManager;
class IIdleManager;
class IInstallerSettingsManager;
class IInternetConnectionChecker;
class ILifetimeManager;
class ILaunchTypeProcessor;
class ILinksManager;
class ILookAndFeelManager;
class IMailSettingsManager;
class IPCBaseProtocol;
class IPartnerTracking;
class IProductSettingsManager;
class IUserSettingsManager;
namespace Web {
// The nested namespaces must match those of the real definitions; the same name declared elsewhere
// would be a different type, and a service stored under one would not be found under the other.
class IAccountController;
}
namespace WebSocket {
class IMessageBroker;
}

// The machine's identifier, passed on as an opaque text.
class IHardwareInfo {
public:
    // Unlike the other services, this interface is defined in full here, so including this header
    // is enough to implement or call it.
    virtual std::string GetHardwareId() const = 0;
    virtual ~IHardwareInfo() = default;
};

} // namespace App
namespace ExternalStimulus {
class IGateway;
}
namespace Networking {
class IHttpClient;
}
namespace Tracking {
class GeneralZelmarTracker;
}
} // namespace Zelmar

// X(Name, Interface) for every service, in the context's order.
#define ZELMAR_APP_CONTEXT_SERVICES(X)                                    \
    X(SettingsManager, ::Zelmar::App::IApplicationSettingsManager)        \
    X(CustomizationManager, ::Zelmar::App::ICustomizationManager)         \
    X(IdleManager, ::Zelmar::App::IIdleManager)                           \
    X(InstallerSettingsManager, ::Zelmar::App::IInstallerSettingsManager) \
    X(InternetConnectionChecker, ::Zelmar::App::IInternetConnectionChecker) \
    X(LifetimeManager, ::Zelmar::App::ILifetimeManager)                   \
    X(LaunchTypeProcessor, ::Zelmar::App::ILaunchTypeProcessor)           \
    X(LinksManager, ::Zelmar::App::ILinksManager)                         \
    X(LookAndFeel, ::Zelmar::App::ILookAndFeelManager)                    \
    X(MailSettingsManager, ::Zelmar::App::IMailSettingsManager)           \
    X(IPCProtocol, ::Zelmar::App::IPCBaseProtocol)                        \
    X(PartnerTracking, ::Zelmar::App::IPartnerTracking)                   \
    X(ProductSettingsManager, ::Zelmar::App::IProductSettingsManager)     \
    X(UserSettingsManager, ::Zelmar::App::IUserSettingsManager)           \
    X(AccountController, ::Zelmar::App::Web::IAccountController)          \
    X(HardwareInfo, ::Zelmar::App::IHardwareInfo)                         \
    X(MessageBroker, ::Zelmar::App::WebSocket::IMessageBroker)            \
    X(ExternalStimulusGateway, ::Zelmar::ExternalStimulus::IGateway)      \
    X(HttpClient, ::Zelmar::Networking::IHttpClient)                      \
    X(GeneralTracker, ::Zelmar::Tracking::GeneralZelmarTracker)
