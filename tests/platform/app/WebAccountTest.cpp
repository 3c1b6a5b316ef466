#include "app/AccountUi/ZelmarIdLogic.h"
#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/DistributionInfo/IDistribProvider.h"
#include "app/WebAccount/AccountSignInMock.h"
#include "app/WebAccount/DeviceAccountSignIn.h"
#include "app/WebAccount/JWTValidator.h"

#include "support/LocalHttpsServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>

using namespace Zelmar;
using namespace Zelmar::App;
using Web::IAccountSignIn;
using Web::JWTValidator;
using Zelmar::TestSupport::LocalHttpsServer;

namespace {

// Tests done before the time, so a condition that already holds returns without running an event.
// The final call to done counts a change made by the last pass, even one that ended after the
// limit; false therefore means the condition still did not hold.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        // The 20 ms only cap one pass: without WaitForMoreEvents the call returns as soon as
        // nothing is pending, so done is asked again promptly.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Time that does not move, so the token cases give the same result whenever they run. Both
// readings come from the same seconds and can't disagree.
class FixedClock : public Time::ISystemClock {
public:
    explicit FixedClock(std::int64_t seconds)
        : m_seconds(seconds)
    {
    }
    std::chrono::system_clock::time_point Now() const override
    {
        return std::chrono::system_clock::time_point(std::chrono::seconds(m_seconds));
    }
    // The product stays well inside 64 bits: 1,800,000,000 seconds become 1.8e15 microseconds.
    std::int64_t NowMicroseconds() const override { return m_seconds * 1000000; }

private:
    std::int64_t m_seconds;
};

// The product's links with one address for the account service, and the pages opened.
class AccountLinks : public ILinksManager {
public:
    explicit AccountLinks(QString account)
        : m_account(std::move(account))
    {
    }
    QString GetUrl(const QString&) override { return QString(); }
    QString GetUrl(URLKeys key) override
    {
        const QString address = GetConfiguredUrl(key);
        return address.startsWith(QLatin1String("https://")) ? address : QString();
    }
    QString GenerateUrl(const QString&, QMap<QString, QString>) override { return QString(); }
    QString GetConfiguredUrl(URLKeys key) override
    {
        return key == URLKeys::ZELMAR_CLOUD_API_URL ? m_account : QString();
    }
    // Records the page and reports success without starting a browser. Only this overload records;
    // the one taking a key returns false and leaves no trace in opened.
    bool OpenUrl(const QString& url) const override
    {
        opened << url;
        return true;
    }
    bool OpenUrl(URLKeys) const override { return false; }
    // Mutable because the interface declares OpenUrl const.
    mutable QStringList opened;

private:
    QString m_account;
};

// The online flag is public so that a test can go offline while the logic already holds the
// object.
class Distribution : public IDistribProvider {
public:
    std::string GetProductId() const override { return "MediaOstrel"; }
    std::string GetProductVersion() const override { return "1.0.0.0"; }
    int GetStoreType() const override { return 0; }
    bool IsOnline() const override { return online; }
    bool online = true;
};

// JWT parts are base64url without padding; ordinary base64 could bring in +, / and =, which that
// form does not allow.
QByteArray Encoded(const QJsonObject& part)
{
    return QJsonDocument(part)
        .toJson(QJsonDocument::Compact)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Joins header, payload and a constant third part with dots. The third part is not computed from
// the other two, so tokens differ only in the JSON passed in.
std::string Token(const QJsonObject& payload, const QJsonObject& header = { { "alg", "RS256" }, { "typ", "JWT" } })
{
    return (Encoded(header) + '.' + Encoded(payload) + ".c2lnbmF0dXJl").toStdString();
}

// ---- the token ---------------------------------------------------------------------------------

constexpr std::int64_t Now = 1'800'000'000;

// For a case with valid false, displayName is not compared, since the validator returns no claims
// to read it from.
struct TokenCase {
    const char* name;
    std::string token;
    bool valid;
    const char* displayName;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TokenCase. Failures then print the case name instead of the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class JWTValidatorTest : public ::testing::TestWithParam<TokenCase> { };

TEST_P(JWTValidatorTest, AcceptsOnlyAWellFormedTokenWithinItsTime)
{
    const JWTValidator validator(std::make_shared<FixedClock>(Now));
    const std::optional<Web::TokenClaims> claims = validator.Validate(GetParam().token);
    // Has to be an assertion that ends the test on a mismatch only in validity; the claims are
    // read below just when they exist.
    ASSERT_EQ(claims.has_value(), GetParam().valid);
    if (claims) {
        EXPECT_EQ(claims->DisplayName(), GetParam().displayName);
    }
}

// The cast picks a QJsonValue constructor without ambiguity, and whole seconds of this size are
// exact in a double.
const QJsonObject Ann { { "sub", "u1" }, { "name", "Ann" }, { "exp", double(Now + 3600) } };

// The accepted cases show the order of the display name: name, then email, then subject. The
// expiry cases bracket the leeway: 30 seconds past is accepted and 3600 past is not. NotYetValid
// expires only at Now + 7200, so its nbf of Now + 3600 is what rejects it. Unsigned reuses Ann's
// valid payload, so its header must be the cause.
INSTANTIATE_TEST_SUITE_P(Tokens, JWTValidatorTest,
    ::testing::Values(TokenCase { "Valid", Token(Ann), true, "Ann" },
        TokenCase { "EmailWithoutName", Token({ { "sub", "u1" }, { "email", "a@b.c" }, { "exp", double(Now + 10) } }),
            true, "a@b.c" },
        TokenCase { "SubjectAlone", Token({ { "sub", "u1" }, { "exp", double(Now + 10) } }), true, "u1" },
        TokenCase { "JustExpiredWithinTheLeeway", Token({ { "sub", "u1" }, { "exp", double(Now - 30) } }), true, "u1" },
        TokenCase { "Expired", Token({ { "sub", "u1" }, { "exp", double(Now - 3600) } }), false, "" },
        TokenCase { "NotYetValid",
            Token({ { "sub", "u1" }, { "exp", double(Now + 7200) }, { "nbf", double(Now + 3600) } }), false, "" },
        TokenCase { "NoExpiry", Token({ { "sub", "u1" } }), false, "" },
        TokenCase { "NoSubject", Token({ { "name", "Ann" }, { "exp", double(Now + 10) } }), false, "" },
        TokenCase { "Unsigned", Token(Ann, { { "alg", "none" } }), false, "" },
        TokenCase { "TwoParts", (Encoded({ { "alg", "RS256" } }) + '.' + Encoded(Ann)).toStdString(), false, "" },
        TokenCase { "NotBase64", "e30.!!!.c2ln", false, "" }, TokenCase { "Empty", "", false, "" },
        TokenCase { "Huge", std::string(20000, 'a') + ".b.c", false, "" }),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

// ---- signing in with the account service ------------------------------------------------------

class DeviceSignInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, which matters because logic and
        // signIn are still null here.
        if (!server.Start()) {
            GTEST_SKIP() << server.Error().toStdString();
        }
        // The %1 is where the request's path goes, giving for example /api/account/device. It is
        // appended after toString because QUrl would treat a bare percent sign as part of an
        // encoding.
        links = std::make_shared<AccountLinks>(server.Url(QStringLiteral("/api/")).toString() + QStringLiteral("%1"));
        auto device = std::make_unique<Web::DeviceAccountSignIn>(links, QStringLiteral("MediaOstrel"));
        device->GetClient().AddTrustedCertificates(server.Certificate());
        // Together with the interval of 0 in CodeAnswer, this lets the token questions follow each
        // other without real seconds of waiting.
        device->SetShortestInterval(0);
        // Taken before the move below, which hands ownership to logic; the pointer is good only as
        // long as logic lives.
        signIn = device.get();
        // The validator gets no FixedClock here, so a token meant to pass must be dated from the
        // system time.
        logic = std::make_unique<Gui::ZelmarIdLogic>(
            std::move(device), links, distribution, std::make_shared<JWTValidator>(nullptr));
    }

    // The answer to the first request. The page address points at the local server, but nothing
    // loads it, since AccountLinks only records it.
    QByteArray CodeAnswer(int interval = 0) const
    {
        return QJsonDocument(QJsonObject { { "device_code", "dev-123" }, { "user_code", "WDJB-MJHT" },
                                 { "verification_uri", server.Url(QStringLiteral("/activate")).toString() },
                                 { "expires_in", 600 }, { "interval", interval } })
            .toJson(QJsonDocument::Compact);
    }

    static QByteArray Error(const char* error)
    {
        return QJsonDocument(QJsonObject { { "error", error } }).toJson(QJsonDocument::Compact);
    }

    // Declared first and so destroyed last: logic, and the sign-in it owns, are gone before the
    // server stops.
    LocalHttpsServer server;
    std::shared_ptr<AccountLinks> links;
    std::shared_ptr<Distribution> distribution = std::make_shared<Distribution>();
    Web::DeviceAccountSignIn* signIn = nullptr;
    std::unique_ptr<Gui::ZelmarIdLogic> logic;
};

// The code, the page opened for it, the questions while the user has not confirmed, the token:
// each request a form of its own to its own address of the account service.
TEST_F(DeviceSignInTest, TheUserConfirmsInTheBrowserAndThePanelIsSignedIn)
{
    // The answers are used in the order queued: the code, one "not yet", then the token. The 400
    // with authorization_pending must not end the sign-in, only lead to another question.
    server.QueueAnswer(200, CodeAnswer());
    server.QueueAnswer(400, Error("authorization_pending"));
    const qint64 expires = QDateTime::currentSecsSinceEpoch() + 3600;
    server.QueueAnswer(200,
        QJsonDocument(QJsonObject { { "access_token",
                                        QString::fromStdString(Token(
                                            { { "sub", "u1" }, { "name", "Ann" }, { "exp", double(expires) } })) },
                          { "token_type", "Bearer" } })
            .toJson(QJsonDocument::Compact));
    // Must be attached before SignIn, or a code issued early would go uncounted.
    QSignalSpy code(signIn, &IAccountSignIn::CodeIssued);
    logic->SignIn();
    // The state has to change inside the call. If it did not, the wait below would see a state
    // other than SigningIn and end at once.
    EXPECT_EQ(logic->GetState(), Gui::IZelmarIdLogic::SigningIn);
    ASSERT_TRUE(PumpUntil([&] { return logic->GetState() != Gui::IZelmarIdLogic::SigningIn; }));
    EXPECT_EQ(logic->GetState(), Gui::IZelmarIdLogic::SignedIn) << logic->GetNotice().toStdString();
    EXPECT_EQ(logic->GetUserName(), QStringLiteral("Ann"));
    ASSERT_EQ(code.count(), 1);
    EXPECT_EQ(code.front().at(0).toString(), QStringLiteral("WDJB-MJHT"));
    EXPECT_EQ(links->opened, QStringList { server.Url(QStringLiteral("/activate")).toString() });

    const auto& requests = server.Requests();
    // One request for the code and two for the token, matching the three answers; the assertion
    // also guards the indexing below.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/account/device");
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(requests[0].body)).queryItemValue(QStringLiteral("client_id")),
        QStringLiteral("MediaOstrel"));
    for (int i = 1; i < 3; ++i) {
        const QUrlQuery form(QString::fromLatin1(requests[i].body));
        EXPECT_EQ(requests[i].path, "/api/account/token");
        EXPECT_EQ(form.queryItemValue(QStringLiteral("device_code")), QStringLiteral("dev-123"));
        // The colons may travel as %3A in the form body; full decoding makes the comparison
        // independent of that.
        EXPECT_EQ(form.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded),
            QStringLiteral("urn:ietf:params:oauth:grant-type:device_code"));
    }
    logic->SignOut();
    EXPECT_EQ(logic->GetState(), Gui::IZelmarIdLogic::SignedOut);
    EXPECT_TRUE(logic->GetUserName().isEmpty());
    EXPECT_TRUE(logic->GetNotice().isEmpty());
}

struct RefusalCase {
    const char* name;
    int status;
    QByteArray body;
    const char* notice;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes the parameter through WithParamInterface because TestWithParam would bring in a second
// testing::Test base. SetUp of the device fixture still runs for each case.
class DeviceSignInRefusalTest : public DeviceSignInTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(DeviceSignInRefusalTest, WhatTheServiceAnsweredIsTold)
{
    server.QueueAnswer(200, CodeAnswer());
    // The queued answer goes to the request for the code, so this one meets the question for the
    // token.
    server.Answer(GetParam().status, GetParam().body, "application/json");
    logic->SignIn();
    ASSERT_TRUE(PumpUntil([&] { return logic->GetState() != Gui::IZelmarIdLogic::SigningIn; }));
    EXPECT_EQ(logic->GetState(), Gui::IZelmarIdLogic::SignedOut);
    EXPECT_EQ(logic->GetNotice(), QLatin1String(GetParam().notice));
    // A final refusal must also stop the polling, not just change what the panel shows.
    EXPECT_FALSE(signIn->IsRunning());
}

// Declined and CodeRanOut share status 400, so the error field alone selects their notice. The
// other three end in the general notice by different routes: a failed status, a success without an
// access_token, and a well-formed token whose expiry, second 1000 of the epoch, is long past.
INSTANTIATE_TEST_SUITE_P(Answers, DeviceSignInRefusalTest,
    ::testing::Values(RefusalCase { "Declined", 400, R"({"error":"access_denied"})", "Signing in was declined." },
        RefusalCase {
            "CodeRanOut", 400, R"({"error":"expired_token"})", "The sign-in code has expired. Sign in again." },
        RefusalCase { "ServerTrouble", 500, "", "Could not sign in. Please try again later." },
        RefusalCase { "NoToken", 200, R"({"token_type":"Bearer"})", "Could not sign in. Please try again later." },
        RefusalCase { "ExpiredToken", 200,
            QJsonDocument(QJsonObject { { "access_token",
                              QString::fromStdString(Token({ { "sub", "u1" }, { "exp", 1000.0 } })) } })
                .toJson(QJsonDocument::Compact),
            "Could not sign in. Please try again later." }),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceSignInTest, CancellingStopsAskingAndOfflineNothingIsSent)
{
    // The service asks for one second between questions, which leaves time to cancel while the
    // next one is still due.
    server.QueueAnswer(200, CodeAnswer(1));
    server.Answer(400, Error("authorization_pending"), "application/json");
    signIn->SetShortestInterval(200);
    logic->SignIn();
    // Waits for the code so that the cancel falls in the polling stage rather than before the
    // first answer.
    ASSERT_TRUE(PumpUntil([&] { return !logic->GetUserCode().isEmpty(); }));
    logic->CancelSignIn();
    EXPECT_EQ(logic->GetState(), Gui::IZelmarIdLogic::SignedOut);
    EXPECT_TRUE(logic->GetNotice().isEmpty()) << "the user's own cancel needs no explaining";
    const int asked = server.Requests().size();
    QElapsedTimer wait;
    wait.start();
    // Used as a plain delay that keeps events running. Its 1500 ms outlast the one-second
    // interval, so a timer left running would have sent another question by then; the 2000 ms
    // limit is only a backstop.
    PumpUntil([&] { return wait.elapsed() > 1500; }, 2000);
    EXPECT_EQ(server.Requests().size(), asked) << "nothing is asked once cancelled";

    // Changes the object the logic already shares. The refusal is then expected from SignIn
    // itself, as no events run before the checks.
    distribution->online = false;
    logic->SignIn();
    EXPECT_EQ(logic->GetState(), Gui::IZelmarIdLogic::SignedOut);
    EXPECT_EQ(
        logic->GetNotice(), QStringLiteral("It seems you're offline. Check your Internet connection and try again."));
    EXPECT_EQ(server.Requests().size(), asked);
}

// ---- without an account service ---------------------------------------------------------------

struct AddressCase {
    const char* name;
    const char* address;
    const char* notice;
    // What the sign-in object reports by signal, as opposed to notice, which is the panel's text
    // for the same cause.
    IAccountSignIn::Failure failure;
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.name;
}

class AccountAddressTest : public ::testing::TestWithParam<AddressCase> { };

// As Leave Feedback does: without a usable address the panel says why and sends nothing.
TEST_P(AccountAddressTest, WithoutAUsableAddressNothingIsSent)
{
    auto links = std::make_shared<AccountLinks>(QLatin1String(GetParam().address));
    auto device = std::make_unique<Web::DeviceAccountSignIn>(links, QStringLiteral("MediaOstrel"));
    Web::DeviceAccountSignIn* signIn = device.get();
    // Filled by reference from the lambda, so it must outlive the sender; logic owns the sender
    // and is declared later, hence destroyed first.
    std::vector<IAccountSignIn::Failure> failures;
    QObject::connect(signIn, &IAccountSignIn::SignInFailed,
        [&failures](IAccountSignIn::Failure failure) { failures.push_back(failure); });
    // No validator is needed, as no token arrives in these cases.
    Gui::ZelmarIdLogic logic(std::move(device), links, std::make_shared<Distribution>(), nullptr);
    logic.SignIn();
    EXPECT_EQ(logic.GetState(), Gui::IZelmarIdLogic::SignedOut);
    EXPECT_EQ(logic.GetNotice(), QLatin1String(GetParam().notice));
    EXPECT_FALSE(signIn->IsRunning());
    // Asked directly, the sign-in refuses on the next turn too.
    signIn->Start();
    // The signal must come from the event loop, so a caller can finish its own work after Start
    // before hearing of the failure. The check covers the panel's SignIn above as well.
    EXPECT_TRUE(failures.empty()) << "not from inside the call";
    ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(), GetParam().failure);
    EXPECT_FALSE(signIn->IsRunning());
}

// PlainHttp carries a complete address, so the refusal comes from its scheme and not from a lack
// of configuration.
INSTANTIATE_TEST_SUITE_P(Addresses, AccountAddressTest,
    ::testing::Values(
        AddressCase { "NoHost", "", "Signing in is not configured: no address is set for the account service.",
            IAccountSignIn::NotConfigured },
        AddressCase { "PlainHttp", "http://accounts.example.org/%1",
            "The address set for the account service is not an https address, so it is not used.",
            IAccountSignIn::Insecure }),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

// ---- the test mode ----------------------------------------------------------------------------

TEST(AccountTestMode, TheEnvironmentChoosesTheStandIn)
{
    // Clears a value inherited from the shell, which would otherwise make the first check fail.
    qunsetenv("MEDIAOSTREL_ACCOUNT_TEST");
    EXPECT_EQ(Web::AccountSignInMock::FromEnvironment(), nullptr);
    qputenv("MEDIAOSTREL_ACCOUNT_TEST", "success");
    EXPECT_NE(Web::AccountSignInMock::FromEnvironment(), nullptr);
    // Later tests in this process share the environment. The checks above are EXPECTs, so this
    // line is reached even when one fails.
    qunsetenv("MEDIAOSTREL_ACCOUNT_TEST");
}

// Without any service: a code with no page to open, then signed in as the test user, or declined;
// in turn when no result is fixed.
TEST(AccountTestMode, TheStandInSignsInAndOutWithoutAService)
{
    auto links = std::make_shared<AccountLinks>(QString());
    // With nullopt no result is fixed, so outcomes alternate. The null validator shows that this
    // sign-in reaches SignedIn without one.
    Gui::ZelmarIdLogic logic(
        std::make_unique<Web::AccountSignInMock>(std::nullopt, 10), links, std::make_shared<Distribution>(), nullptr);
    const auto signInOnce = [&] {
        logic.SignIn();
        EXPECT_TRUE(PumpUntil([&] { return logic.GetState() != Gui::IZelmarIdLogic::SigningIn; }));
    };
    signInOnce();
    EXPECT_EQ(logic.GetState(), Gui::IZelmarIdLogic::SignedIn);
    EXPECT_EQ(logic.GetUserName(), QStringLiteral("Test User"));
    EXPECT_TRUE(links->opened.isEmpty()) << "there is no page to open";
    // Puts the panel back to SignedOut before the second round; the third needs no such call,
    // because a declined sign-in already ends there.
    logic.SignOut();
    signInOnce();
    EXPECT_EQ(logic.GetState(), Gui::IZelmarIdLogic::SignedOut);
    EXPECT_EQ(logic.GetNotice(), QStringLiteral("Signing in was declined."));
    // The third round shows that the outcomes alternate: signed in, declined, signed in again,
    // rather than staying declined after the first success.
    signInOnce();
    EXPECT_EQ(logic.GetState(), Gui::IZelmarIdLogic::SignedIn);
}

} // namespace
