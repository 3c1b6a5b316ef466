// Leave Feedback and Check for Updates as a user reaches them in the running program, with the
// services' addresses set in the product settings and pointing at a local https server whose
// certificate only this test trusts: the program refuses the server, says so, and neither the
// user's text nor anything else reaches the server.

#include "ProgramRun.h"
#include "support/LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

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
    // The Settings button stands 109 pixels left of the window's right edge; its menu lists
    // Preferences, Language, Theme, When complete, Leave Feedback and Check for Updates.
    const QPoint settings(window.x + window.width - 109, window.y + 46);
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

} // namespace
