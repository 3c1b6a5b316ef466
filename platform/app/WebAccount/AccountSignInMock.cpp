/*
 * Plays a whole sign-in with one single-shot timer and a step that moves from Idle through Coding
 * to Confirming. Start arms the timer, and each timeout runs Next, which first issues the code and
 * arms the timer again, then goes back to Idle and reports the result. Cancel resets step and
 * timer together, so a later Start begins again with a code.
 */
#include "app/WebAccount/AccountSignInMock.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <glog/logging.h>

namespace Zelmar {
namespace App {
namespace Web {

namespace {

const char* const TestModeVariable = "MEDIAOSTREL_ACCOUNT_TEST";
// About what a real round trip to the service and the user's confirmation take.
constexpr int TestModeDelayMs = 1500;

QByteArray Encoded(const QJsonObject& part)
{
    return QJsonDocument(part)
        .toJson(QJsonDocument::Compact)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A token of the service's form, good for an hour; its signature is no one's.
QString TestToken()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject header { { "alg", "HS256" }, { "typ", "JWT" } };
    const QJsonObject payload { { "sub", "test-user" }, { "name", "Test User" }, { "email", "test@example.invalid" },
        { "iat", double(now) }, { "exp", double(now + 3600) } };
    // The three parts, joined by dots, have the shape JWTValidator splits a token into; it needs
    // the last one to be non-empty.
    return QString::fromLatin1(Encoded(header) + '.' + Encoded(payload) + ".dGVzdA");
}

} // namespace

AccountSignInMock::AccountSignInMock(std::optional<bool> fixedResult, int delayMs, QObject* parent)
    : IAccountSignIn(parent)
    , m_fixedResult(fixedResult)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, &AccountSignInMock::Next);
}

AccountSignInMock::~AccountSignInMock() = default;

std::unique_ptr<AccountSignInMock> AccountSignInMock::FromEnvironment()
{
    const QByteArray mode = qgetenv(TestModeVariable).trimmed().toLower();
    if (mode.isEmpty()) {
        return nullptr;
    }
    // Stays unset for a value other than the two below, which makes Next alternate.
    std::optional<bool> fixed;
    if (mode == "success") {
        fixed = true;
    } else if (mode == "failure") {
        fixed = false;
    }
    LOG(INFO) << "Account sign-in in test mode: nothing is sent to any account service";
    return std::make_unique<AccountSignInMock>(fixed, TestModeDelayMs);
}

void AccountSignInMock::Start()
{
    if (m_step != Idle) {
        return;
    }
    m_step = Coding;
    m_timer.start();
}

void AccountSignInMock::Cancel()
{
    m_step = Idle;
    m_timer.stop();
}

void AccountSignInMock::Next()
{
    if (m_step == Coding) {
        m_step = Confirming;
        emit CodeIssued(QStringLiteral("TEST-CODE"), QUrl());
        m_timer.start();
        return;
    }
    // A slot that cancels on CodeIssued leaves the step Idle, yet the timer is started after the
    // signal; that timeout ends here.
    if (m_step != Confirming) {
        return;
    }
    // Idle is set before the signals, so a slot that calls Start from one of them is not turned
    // away.
    m_step = Idle;
    // Without a fixed result, counts 0, 1, 2 give success, failure, success. A cancelled round is
    // not counted.
    const bool success = m_fixedResult ? *m_fixedResult : m_completions % 2 == 0;
    ++m_completions;
    if (success) {
        emit SignedIn(TestToken());
    } else {
        emit SignInFailed(Refused);
    }
}

} // namespace Web
} // namespace App
} // namespace Zelmar
