// Leave Feedback and Check for Updates as a user reaches them in the running program, with the
// services' addresses set in the product settings and pointing at a local https server whose
// certificate only this test trusts: the program refuses the server, says so, and neither the
// user's text nor anything else reaches the server.

#include "XServerSession.h"
#include "support/LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

using namespace Zelmar::Test::XServer;

namespace {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

Box BoxOf(const QString& window)
{
    Box box;
    for (const QString& line : RunTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), window }).split('\n')) {
        const int value = line.section(':', 1).trimmed().toInt();
        if (line.contains(QLatin1String("Absolute upper-left X"))) {
            box.x = value;
        } else if (line.contains(QLatin1String("Absolute upper-left Y"))) {
            box.y = value;
        } else if (line.trimmed().startsWith(QLatin1String("Width"))) {
            box.width = value;
        } else if (line.trimmed().startsWith(QLatin1String("Height"))) {
            box.height = value;
        }
    }
    return box;
}

void Shot(const QString& name)
{
    QDir().mkpath(Screenshots);
    if (QScreen* screen = Gui().primaryScreen()) {
        EXPECT_TRUE(screen->grabWindow(0).save(Screenshots + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
}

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

QString VisibleWindow(qint64 pid, const QString& title)
{
    const QStringList windows = RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid),
            QStringLiteral("--name"), title })
                                    .split('\n', Qt::SkipEmptyParts);
    for (const QString& window : windows) {
        const QString type
            = RunTool(QStringLiteral("xprop"), { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE") });
        if (!type.contains(QLatin1String("SPLASH")) && BoxOf(window).width >= 300) {
            return window;
        }
    }
    return QString();
}

TEST(WebServicesInXServer, FeedbackAndUpdateCheckRefuseAServerTheSystemDoesNotTrust)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X server (DISPLAY is not set): run the test through xvfb-run";
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() || !QFileInfo(Program).isExecutable()) {
        GTEST_SKIP() << "xdotool or the program is missing";
    }
    Gui();
    Zelmar::TestSupport::LocalHttpsServer server;
    if (!server.Start()) {
        GTEST_SKIP() << server.Error().toStdString();
    }
    server.Answer(200, R"({"version":"999.0","page":"https://example.org/"})", "application/json");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString root = QDir::cleanPath(home.path());
    {
        QSettings product(root + QStringLiteral("/config/MediaOstrel/Product.ini"), QSettings::IniFormat);
        product.setValue(QStringLiteral("Links/FEEDBACK_URL_POST"), server.Url(QStringLiteral("/feedback")).toString());
        product.setValue(QStringLiteral("Links/CHECK_FOR_UPDATES_URL"), server.Url(QStringLiteral("/version.json")).toString());
        product.setValue(QStringLiteral("autoUpdate"), false);
    }

    QProcess program;
    QProcessEnvironment environment = ProgramEnvironment(root);
    environment.remove(QStringLiteral("OSTREL_TEST_SHARE_HOME"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setWorkingDirectory(root);
    program.start(Program, QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));
    QString main;
    ASSERT_TRUE(Pump([&] { return !(main = VisibleWindow(program.processId(), QStringLiteral("^MediaOstrel"))).isEmpty(); }, 30000));
    Pump([] { return false; }, 1500);
    const Box window = BoxOf(main);
    // The Settings button stands 109 pixels left of the window's right edge; its menu lists
    // Preferences, Language, Theme, When complete, Leave Feedback and Check for Updates.
    const QPoint settings(window.x + window.width - 109, window.y + 46);
    Click(settings);
    Pump([] { return false; }, 800);
    Shot(QStringLiteral("web-settings-menu"));
    Click(settings + QPoint(34, 143));
    QString feedback;
    ASSERT_TRUE(Pump([&] { return !(feedback = VisibleWindow(program.processId(), QStringLiteral("^Leave Feedback$"))).isEmpty(); }, 10000));
    Pump([] { return false; }, 1000);
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("type"), QStringLiteral("Private words") });
    Pump([] { return false; }, 500);
    // From the message to the e-mail, then to Send.
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space") });
    QString output;
    EXPECT_TRUE(Pump([&] {
        output += QString::fromUtf8(program.readAll());
        return output.contains(QLatin1String("Web service request ended: network error"));
    }, 15000)) << output.toStdString();
    Shot(QStringLiteral("web-feedback-refused"));
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Escape") });
    Pump([] { return false; }, 500);

    Click(settings);
    Pump([] { return false; }, 800);
    Click(settings + QPoint(42, 170));
    EXPECT_TRUE(Pump([&] {
        output += QString::fromUtf8(program.readAll());
        return output.count(QLatin1String("Web service request ended: network error")) >= 2;
    }, 15000)) << output.toStdString();
    Pump([] { return false; }, 500);
    Shot(QStringLiteral("web-update-refused"));

    program.terminate();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    output += QString::fromUtf8(program.readAll());
    EXPECT_FALSE(output.contains(QLatin1String("Private words")));
    // The handshake failed: no request reached the server.
    EXPECT_TRUE(server.Requests().isEmpty());
}

} // namespace
