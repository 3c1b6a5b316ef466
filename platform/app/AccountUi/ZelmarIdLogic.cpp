/*
 * Runs the account sign-in as a machine of three states: SignedOut, SigningIn and SignedIn. SignIn
 * checks the address and the connection, then starts the sign-in object, whose signals come back
 * to the handlers that Connect hooks up and are dropped unless the state is SigningIn. A token
 * that the validator accepts leads to SignedIn and starts a timer for the rest of its lifetime.
 * SetSignedOut is the one way back, so name, code, page and timer are reset together. Changed
 * follows each change, and a view then reads the getters again.
 */
#include "app/AccountUi/ZelmarIdLogic.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/ILinksManager.h"
#include "app/DistributionInfo/DistribProviderFactory.h"
#include "app/WebAccount/AccountSignInMock.h"
#include "app/WebAccount/DeviceAccountSignIn.h"

#include <QCoreApplication>

#include <glog/logging.h>

#include <algorithm>
#include <limits>

namespace Zelmar {
namespace Gui {

namespace {

// The context must match the one in the callers' QT_TRANSLATE_NOOP marks, or the lookup falls back
// to the English source text.
QString Tr(const char* text)
{
    return QCoreApplication::translate("AccountPanel", text);
}

std::unique_ptr<App::Web::IAccountSignIn> SignInFor(
    const std::shared_ptr<App::ILinksManager>& links, const std::shared_ptr<App::ICustomizationManager>& customization)
{
    if (auto mock = App::Web::AccountSignInMock::FromEnvironment()) {
        return mock;
    }
    const QString clientId = customization ? QString::fromStdString(customization->GetProductId()) : QString();
    return std::make_unique<App::Web::DeviceAccountSignIn>(links, clientId);
}

} // namespace

// links is copied, not moved, into the delegated constructor: SignInFor reads it in the same
// argument list, whose evaluation order is unspecified.
ZelmarIdLogic::ZelmarIdLogic(std::shared_ptr<App::IApplicationRegistry> registry,
    std::shared_ptr<App::ILinksManager> links, const App::DistribProviderFactory& distribution,
    std::shared_ptr<App::ICustomizationManager> customization, std::shared_ptr<App::IPCPlatformProtocol> protocol,
    std::shared_ptr<App::Web::JWTValidator> validator)
    : ZelmarIdLogic(SignInFor(links, customization), links, distribution.CreateProvider(), std::move(validator))
{
    m_registry = std::move(registry);
    m_protocol = std::move(protocol);
}

// signIn must not be null, as Connect and SignIn use it unchecked. links and distribution may be
// null, and a null validator is replaced, so OnSignedIn can rely on having one.
ZelmarIdLogic::ZelmarIdLogic(std::unique_ptr<App::Web::IAccountSignIn> signIn,
    std::shared_ptr<App::ILinksManager> links, std::shared_ptr<App::IDistribProvider> distribution,
    std::shared_ptr<App::Web::JWTValidator> validator)
    : m_signIn(std::move(signIn))
    , m_links(std::move(links))
    , m_distribution(std::move(distribution))
    , m_validator(validator ? std::move(validator) : std::make_shared<App::Web::JWTValidator>(nullptr))
{
    m_sessionEnd.setSingleShot(true);
    connect(&m_sessionEnd, &QTimer::timeout, this,
        [this] { SetSignedOut(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Your session has ended. Sign in again."))); });
    Connect();
}

ZelmarIdLogic::~ZelmarIdLogic() = default;

void ZelmarIdLogic::Connect()
{
    using App::Web::IAccountSignIn;
    connect(m_signIn.get(), &IAccountSignIn::CodeIssued, this, &ZelmarIdLogic::OnCodeIssued);
    connect(m_signIn.get(), &IAccountSignIn::SignedIn, this, &ZelmarIdLogic::OnSignedIn);
    // The state is tested here and not in OnFailed, because SignIn calls OnFailed directly while
    // the state is still SignedOut.
    connect(m_signIn.get(), &IAccountSignIn::SignInFailed, this, [this](IAccountSignIn::Failure failure) {
        if (m_state == SigningIn) {
            OnFailed(failure);
        }
    });
}

void ZelmarIdLogic::SignIn()
{
    if (m_state != SignedOut) {
        return;
    }
    // The address is checked before the connection, so a missing or non-https address is reported
    // even when the machine is offline.
    switch (m_signIn->GetAddressState()) {
    case App::Web::ServiceResult::Success:
        break;
    case App::Web::ServiceResult::Insecure:
        OnFailed(App::Web::IAccountSignIn::Insecure);
        return;
    default:
        OnFailed(App::Web::IAccountSignIn::NotConfigured);
        return;
    }
    // Without a distribution provider the connection counts as online.
    if (m_distribution && !m_distribution->IsOnline()) {
        SetSignedOut(Tr(QT_TRANSLATE_NOOP(
            "AccountPanel", "It seems you're offline. Check your Internet connection and try again.")));
        return;
    }
    // The state changes before Start: if Start emitted a signal at once, the handlers would drop
    // it in any other state.
    m_state = SigningIn;
    m_notice.clear();
    m_userCode.clear();
    m_page = QUrl();
    emit Changed();
    m_signIn->Start();
}

void ZelmarIdLogic::CancelSignIn()
{
    if (m_state != SigningIn) {
        return;
    }
    m_signIn->Cancel();
    SetSignedOut(QString());
}

void ZelmarIdLogic::SignOut()
{
    if (m_state != SignedIn) {
        return;
    }
    SetSignedOut(QString());
}

void ZelmarIdLogic::OpenSignInPage()
{
    // Also reached from the panel's button, so the state is tested again; without a valid page or
    // a links manager nothing happens.
    if (m_state == SigningIn && m_page.isValid() && m_links) {
        m_links->OpenUrl(m_page.toString(QUrl::FullyEncoded));
    }
}

void ZelmarIdLogic::OnCodeIssued(const QString& userCode, const QUrl& page)
{
    if (m_state != SigningIn) {
        return;
    }
    m_userCode = userCode;
    m_page = page;
    // Changed goes out before the browser opens, so a view can already show the code. With an
    // invalid page the code is still shown and nothing opens.
    emit Changed();
    OpenSignInPage();
}

void ZelmarIdLogic::OnSignedIn(const QString& token)
{
    if (m_state != SigningIn) {
        return;
    }
    const std::optional<App::Web::TokenClaims> claims = m_validator->Validate(token.toStdString());
    if (!claims) {
        LOG(WARNING) << "Account sign-in: the service's token is not usable";
        SetSignedOut(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Could not sign in. Please try again later.")));
        return;
    }
    m_state = SignedIn;
    m_userName = QString::fromStdString(claims->DisplayName());
    m_userCode.clear();
    m_page = QUrl();
    m_notice.clear();
    const std::int64_t left = m_validator->SecondsLeft(*claims);
    // The timer takes milliseconds as an int, so the product is capped in 64 bits before the cast.
    // 3600 s gives 3,600,000 ms; 30 days would be 2,592,000,000 ms and is cut to 2,147,483,647,
    // about 24.8 days, after which the session ends.
    m_sessionEnd.start(int(std::min<std::int64_t>(left * 1000, std::numeric_limits<int>::max())));
    // Who signed in stays out of the log.
    LOG(INFO) << "Account: signed in for " << left << " s";
    emit Changed();
}

// Every case ends in SetSignedOut. A Failure value added later needs its own case, as without one
// the state would stay as it was.
void ZelmarIdLogic::OnFailed(App::Web::IAccountSignIn::Failure failure)
{
    using App::Web::IAccountSignIn;
    switch (failure) {
    case IAccountSignIn::NotConfigured:
        LOG(INFO) << "Account sign-in: not configured, nothing was sent";
        SetSignedOut(Tr(QT_TRANSLATE_NOOP(
            "AccountPanel", "Signing in is not configured: no address is set for the account service.")));
        break;
    case IAccountSignIn::Insecure:
        LOG(INFO) << "Account sign-in: the address is not https, nothing was sent";
        SetSignedOut(Tr(QT_TRANSLATE_NOOP(
            "AccountPanel", "The address set for the account service is not an https address, so it is not used.")));
        break;
    case IAccountSignIn::Refused:
        SetSignedOut(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Signing in was declined.")));
        break;
    case IAccountSignIn::Expired:
        SetSignedOut(Tr(QT_TRANSLATE_NOOP("AccountPanel", "The sign-in code has expired. Sign in again.")));
        break;
    case IAccountSignIn::Failed:
        SetSignedOut(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Could not sign in. Please try again later.")));
        break;
    }
}

// Also called when already signed out, just to show a notice; only leaving SignedIn is logged.
// Stopping the timer keeps an earlier session's timeout from ending a later one.
void ZelmarIdLogic::SetSignedOut(const QString& notice)
{
    if (m_state == SignedIn) {
        LOG(INFO) << "Account: signed out";
    }
    m_state = SignedOut;
    m_sessionEnd.stop();
    m_userName.clear();
    m_userCode.clear();
    m_page = QUrl();
    m_notice = notice;
    emit Changed();
}

} // namespace Gui
} // namespace Zelmar
