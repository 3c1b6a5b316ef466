// Leave Feedback and Check for Updates as a user reaches them in the running program, with the
// services' addresses set in the product settings and pointing at a local https server whose
// certificate only this test trusts: the program refuses the server, says so, and neither the
// user's text nor anything else reaches the server.

#include "ProgramRun.h"
#include "support/LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSettings>
#include <QThread>

#include <cstdlib>
#include <functional>

using namespace Zelmar::Test::XServer;

namespace {

// Waits while the test's own server keeps answering.
bool Pump(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return done();
}

TEST(WebServicesInXServer, FeedbackAndUpdateCheckRefuseAServerTheSystemDoesNotTrust)
{
    const QString missing = MissingPrerequisite();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    Gui();
    Zelmar::TestSupport::LocalHttpsServer server;
    if (!server.Start()) {
        GTEST_SKIP() << server.Error().toStdString();
    }
    server.Answer(200, R"({"version":"999.0","page":"https://example.org/"})", "application/json");
    ProgramRun run;
    {
        QSettings product(run.Home() + QStringLiteral("/config/MediaOstrel/Product.ini"), QSettings::IniFormat);
        product.setValue(QStringLiteral("Links/FEEDBACK_URL_POST"), server.Url(QStringLiteral("/feedback")).toString());
        product.setValue(QStringLiteral("Links/CHECK_FOR_UPDATES_URL"), server.Url(QStringLiteral("/version.json")).toString());
        product.setValue(QStringLiteral("autoUpdate"), false);
    }

    ASSERT_NO_FATAL_FAILURE(run.StartWith({}));
    QString main;
    ASSERT_TRUE(Pump([&] { return !(main = VisibleWindowOf(run.Pid(), QStringLiteral("^MediaOstrel"), 300)).isEmpty(); },
        WindowTimeoutMs));
    Pump([] { return false; }, 1500);
    const WindowGeometry window = GeometryOf(main);
    // The Settings button stands 153 pixels left of the window's right edge, before the account
    // and help buttons; its menu lists Preferences, Language, Theme, When complete, Leave
    // Feedback and Check for Updates.
    const QPoint settings(window.x + window.width - 153, window.y + 46);
    Click(settings);
    Pump([] { return false; }, 800);
    ScreenScreenshot(QStringLiteral("web-settings-menu"));
    Click(settings + QPoint(34, 143));
    QString feedback;
    ASSERT_TRUE(Pump([&] { return !(feedback = VisibleWindowOf(run.Pid(), QStringLiteral("^Leave Feedback$"), 300)).isEmpty(); }, 10000));
    Pump([] { return false; }, 1000);
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("type"), QStringLiteral("Private words") });
    Pump([] { return false; }, 500);
    // From the message to the e-mail, then to Send.
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space") });
    QString output;
    EXPECT_TRUE(Pump([&] {
        output += run.Output();
        return output.contains(QLatin1String("Web service request ended: network error"));
    }, 15000)) << output.toStdString();
    ScreenScreenshot(QStringLiteral("web-feedback-refused"));
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Escape") });
    Pump([] { return false; }, 500);

    Click(settings);
    Pump([] { return false; }, 800);
    Click(settings + QPoint(42, 170));
    EXPECT_TRUE(Pump([&] {
        output += run.Output();
        return output.count(QLatin1String("Web service request ended: network error")) >= 2;
    }, 15000)) << output.toStdString();
    Pump([] { return false; }, 500);
    ScreenScreenshot(QStringLiteral("web-update-refused"));

    run.Quit();
    output += run.Output();
    EXPECT_FALSE(output.contains(QLatin1String("Private words")));
    // The handshake failed: no request reached the server.
    EXPECT_TRUE(server.Requests().isEmpty());
}

struct AccountCase {
    const char* name;
    const char* testMode; // MEDIAOSTREL_ACCOUNT_TEST; empty: the account service, none being set
    const char* logged; // what the program says once Sign In was pressed
};

class AccountPanelInXServer : public ::testing::TestWithParam<AccountCase> { };

// The account button, pressed as a user does, opens the account panel under it; its Sign In goes
// to the account service, which none is set for (the panel says so and sends nothing), or to the
// test mode's stand-in, which signs the user in.
TEST_P(AccountPanelInXServer, TheAccountButtonOpensThePanelAndItsSignIn)
{
    const QString missing = MissingPrerequisite();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    Gui();
    ProgramRun run;
    QMap<QString, QString> environment;
    if (*GetParam().testMode) {
        environment.insert(QStringLiteral("MEDIAOSTREL_ACCOUNT_TEST"), QLatin1String(GetParam().testMode));
    }
    ASSERT_NO_FATAL_FAILURE(run.Start({}, environment));
    QString main;
    ASSERT_TRUE(
        Pump([&] { return !(main = VisibleWindowOf(run.Pid(), QStringLiteral("^MediaOstrel"), 300)).isEmpty(); },
            WindowTimeoutMs));
    Pump([] { return false; }, 1500);
    const WindowGeometry window = GeometryOf(main);
    // The account button stands 73 pixels left of the window's right edge, beside the help button.
    const QPoint account(window.x + window.width - 73, window.y + 46);
    Click(account);
    QString panel;
    ASSERT_TRUE(
        Pump([&] { return !(panel = VisibleWindowOf(run.Pid(), QStringLiteral("^Account$"), 100)).isEmpty(); }, 10000))
        << "no account panel";
    const WindowGeometry placed = GeometryOf(panel);
    EXPECT_LE(std::abs(placed.x + placed.width - (account.x() + 22)), 12) << "right-aligned with the button";
    EXPECT_GT(placed.y, account.y());
    Screenshot(
        panel, QStringLiteral("account-panel-") + QLatin1String(GetParam().name) + QStringLiteral("-signed-out"));
    // Sign In is the panel's last row.
    Click(QPoint(placed.x + placed.width / 2, placed.y + placed.height - 22));
    QString output;
    EXPECT_TRUE(Pump(
        [&] {
            output += run.Output();
            return output.contains(QLatin1String(GetParam().logged));
        },
        15000))
        << output.toStdString();
    Pump([] { return false; }, 500);
    if (!(panel = VisibleWindowOf(run.Pid(), QStringLiteral("^Account$"), 100)).isEmpty()) {
        Screenshot(
            panel, QStringLiteral("account-panel-") + QLatin1String(GetParam().name) + QStringLiteral("-pressed"));
    }
    run.Quit();
    output += run.Output();
    EXPECT_FALSE(output.contains(QLatin1String("Web service request ended"))) << "nothing was sent";
}

INSTANTIATE_TEST_SUITE_P(Services, AccountPanelInXServer,
    ::testing::Values(AccountCase { "NotConfigured", "", "Account sign-in: not configured" },
        AccountCase { "TestMode", "success", "Account: signed in" }),
    [](const ::testing::TestParamInfo<AccountCase>& info) { return std::string(info.param.name); });

} // namespace
