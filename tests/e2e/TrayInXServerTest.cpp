// The built program in a real X server with a system tray (trayer): while a batch converts, the
// window goes to the tray, the tray's menu opens on the icon, and its first entry brings the
// window back.

#include "XServerSession.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <vector>

using namespace Zelmar::Test::XServer;

namespace {

struct Window {
    QString id;
    QRect geometry;
};

// The program's mapped windows, found by their class.
std::vector<Window> VisibleWindows()
{
    std::vector<Window> windows;
    const QStringList ids = RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
            QStringLiteral("^MediaOstrel$") })
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        QRect geometry;
        for (const QString& line : RunTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id }).split('\n')) {
            const int value = line.section(':', 1).trimmed().toInt();
            if (line.contains(QLatin1String("Absolute upper-left X"))) {
                geometry.moveLeft(value);
            } else if (line.contains(QLatin1String("Absolute upper-left Y"))) {
                geometry.moveTop(value);
            } else if (line.trimmed().startsWith(QLatin1String("Width"))) {
                geometry.setWidth(value);
            } else if (line.trimmed().startsWith(QLatin1String("Height"))) {
                geometry.setHeight(value);
            }
        }
        windows.push_back({ id, geometry });
    }
    return windows;
}

// The main window is the one at least as wide as its minimum; the tray icon is a small one.
bool MainWindow(Window* found = nullptr)
{
    for (const Window& window : VisibleWindows()) {
        if (window.geometry.width() >= 1000) {
            if (found) {
                *found = window;
            }
            return true;
        }
    }
    return false;
}

bool TrayIcon(Window* found)
{
    for (const Window& window : VisibleWindows()) {
        if (window.geometry.width() > 0 && window.geometry.width() <= 128 && window.geometry.height() <= 128) {
            *found = window;
            return true;
        }
    }
    return false;
}

class TrayInXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "no X server (DISPLAY is not set): run the test through xvfb-run";
        }
        for (const char* tool : { "xdotool", "xwininfo", "trayer" }) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
            }
        }
        if (!Zelmar::Test::MediaFixture::HasEncoder("mpeg4")) {
            GTEST_SKIP() << "this libavcodec has no mpeg4 encoder for the source clips";
        }
        home = QDir::cleanPath(homeDir.path());
    }

    void TearDown() override
    {
        for (QProcess* process : { &program, &tray }) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    void Start(const QStringList& files)
    {
        QProcessEnvironment environment = ProgramEnvironment(home);
        environment.remove(QStringLiteral("OSTREL_TEST_SHARE_HOME"));
        tray.setProcessEnvironment(environment);
        tray.start(QStringLiteral("trayer"), { QStringLiteral("--edge"), QStringLiteral("top") });
        ASSERT_TRUE(tray.waitForStarted(10000));
        // The tray must own its selection before the program looks for it.
        QThread::msleep(1500);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(home);
        program.start(Program, files);
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }

    QImage Screenshot(const QString& name)
    {
        QDir().mkpath(Screenshots);
        QScreen* screen = Gui().primaryScreen();
        if (!screen) {
            ADD_FAILURE() << "the test's X connection has no screen";
            return QImage();
        }
        const QImage image = screen->grabWindow(0).toImage();
        EXPECT_TRUE(image.save(Screenshots + QLatin1Char('/') + name + QStringLiteral(".png")));
        return image;
    }

    QTemporaryDir homeDir;
    QString home;
    QProcess program;
    QProcess tray;
    Zelmar::Test::MediaFixture media;
};

TEST_F(TrayInXServer, TheWindowGoesToTheTrayWhileConvertingAndComesBackFromItsMenu)
{
    QStringList sources;
    for (const char* name : { "long one.mkv", "long two.mkv", "long three.mkv" }) {
        Zelmar::Test::VideoSpec spec;
        spec.container = "matroska";
        spec.videoCodec = "mpeg4";
        spec.width = 1280;
        spec.height = 720;
        spec.seconds = 20.0;
        spec.fileName = name;
        sources << QString::fromStdString(media.Make(spec));
    }
    Start(sources);
    Window window;
    ASSERT_TRUE(WaitFor([&] { return MainWindow(&window); }, 30000)) << program.readAll().toStdString();
    // The list analyses its files first.
    QThread::msleep(3000);
    RunTool(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.id });
    RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+F5") });
    QThread::msleep(1500);
    ASSERT_TRUE(MainWindow(&window));
    Screenshot(QStringLiteral("tray-converting"));

    // The tray button is the bottom panel's last one, beside Pause.
    Click(window.geometry.bottomRight() - QPoint(44, 62), 1);
    ASSERT_TRUE(WaitFor([] { return !MainWindow(); }, 10000)) << "the window did not leave the screen";
    Window icon;
    ASSERT_TRUE(WaitFor([&] { return TrayIcon(&icon); }, 10000)) << "no icon in the tray";

    // Its menu on a context click.
    Click(icon.geometry.center(), 3);
    Window menu;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const Window& candidate : VisibleWindows()) {
                if (candidate.id != icon.id && candidate.geometry.width() > 60 && candidate.geometry.width() < 1000) {
                    menu = candidate;
                    return true;
                }
            }
            return false;
        },
        10000))
        << "the tray menu did not open";
    QThread::msleep(500);
    const QImage picture = Screenshot(QStringLiteral("tray-menu"));
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(MainWindow() == false) << "the window stays in the tray while its menu is open";

    // "Show MediaOstrel", the first entry, brings the window back.
    Click(menu.geometry.topLeft() + QPoint(menu.geometry.width() / 2, 16), 1);
    ASSERT_TRUE(WaitFor([&] { return MainWindow(&window); }, 10000)) << "the window did not come back";
    QThread::msleep(500);
    Screenshot(QStringLiteral("tray-restored"));
    EXPECT_TRUE(WaitFor([&] { return !TrayIcon(&icon); }, 10000)) << "the icon leaves the tray with the window back";

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

} // namespace
