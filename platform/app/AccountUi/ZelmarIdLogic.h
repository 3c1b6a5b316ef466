#pragma once

#include "app/AccountUi/IZelmarIdLogic.h"
#include "app/WebAccount/IAccountSignIn.h"
#include "app/WebAccount/JWTValidator.h"

#include <QTimer>

#include <memory>

namespace Zelmar {
namespace App {
class ICustomizationManager;
class IApplicationRegistry;
class IDistribProvider;
class ILinksManager;
class IPCPlatformProtocol;
class DistribProviderFactory;
} // namespace App
} // namespace Zelmar

namespace Zelmar {
namespace Gui {

// The account panel's logic on the product's account service. The signed-in state lasts while the
// program runs and ends with the token's lifetime; no token is written anywhere. Signing in needs
// the account address (see DeviceAccountSignIn): without it the panel says that the service is not
// configured and nothing is sent; offline it says so and sends nothing either.
class ZelmarIdLogic : public IZelmarIdLogic {
    Q_OBJECT
public:
    // The sign-in is the test mode's stand-in when the environment asks for it, else the account
    // service's. registry and protocol are those of the product's programs on this machine, which a
    // later sign-in shared between them would use; the panel signs this program in alone.
    ZelmarIdLogic(std::shared_ptr<App::IApplicationRegistry> registry, std::shared_ptr<App::ILinksManager> links,
        const App::DistribProviderFactory& distribution, std::shared_ptr<App::ICustomizationManager> customization,
        std::shared_ptr<App::IPCPlatformProtocol> protocol, std::shared_ptr<App::Web::JWTValidator> validator);
    // With the given sign-in.
    ZelmarIdLogic(std::unique_ptr<App::Web::IAccountSignIn> signIn, std::shared_ptr<App::ILinksManager> links,
        std::shared_ptr<App::IDistribProvider> distribution, std::shared_ptr<App::Web::JWTValidator> validator);
    ~ZelmarIdLogic() override;

    State GetState() const override { return m_state; }
    QString GetUserName() const override { return m_userName; }
    QString GetUserCode() const override { return m_userCode; }
    QUrl GetSignInPage() const override { return m_page; }
    QString GetNotice() const override { return m_notice; }

    void SignIn() override;
    void CancelSignIn() override;
    void SignOut() override;
    void OpenSignInPage() override;

    App::Web::IAccountSignIn& GetSignIn() const { return *m_signIn; }

private:
    void Connect();
    void OnCodeIssued(const QString& userCode, const QUrl& page);
    void OnSignedIn(const QString& token);
    void OnFailed(App::Web::IAccountSignIn::Failure failure);
    void SetSignedOut(const QString& notice);

    std::unique_ptr<App::Web::IAccountSignIn> m_signIn;
    std::shared_ptr<App::ILinksManager> m_links;
    std::shared_ptr<App::IDistribProvider> m_distribution;
    std::shared_ptr<App::Web::JWTValidator> m_validator;
    std::shared_ptr<App::IApplicationRegistry> m_registry;
    std::shared_ptr<App::IPCPlatformProtocol> m_protocol;
    QTimer m_sessionEnd;
    State m_state = SignedOut;
    QString m_userName;
    QString m_userCode;
    QUrl m_page;
    QString m_notice;
};

} // namespace Gui
} // namespace Zelmar
