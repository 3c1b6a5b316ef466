// The built program in a real X server with a system tray (trayer): while a batch converts, the
// window goes to the tray, the tray's menu opens on the icon, and its first entry brings the
// window back.

#include "ProgramRun.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QThread>

#include <vector>

using namespace Zelmar::Test::XServer;

namespace {

struct Window {
    QString id;
    QRect geometry;
};

std::vector<Window> VisibleWindows()
{
    std::vector<Window> windows;
    for (const QString& id : VisibleProgramWindows()) {
        windows.push_back({ id, GeometryOf(id).Rect() });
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
        const QString missing
            = MissingPrerequisite({ QStringLiteral("xdotool"), QStringLiteral("xwininfo"), QStringLiteral("trayer") });
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        if (!Zelmar::Test::MediaFixture::HasEncoder("mpeg4")) {
            GTEST_SKIP() << "this libavcodec has no mpeg4 encoder for the source clips";
        }
    }

    void Start(const QStringList& files)
    {
        ASSERT_NO_FATAL_FAILURE(tray.Start(run.Environment()));
        run.StartWith(files);
    }

    Zelmar::Test::MediaFixture media;
    // The tray outlives the program: it goes last.
    SystemTray tray;
    ProgramRun run;
};

TEST_F(TrayInXServer, TheWindowGoesToTheTrayWhileConvertingAndComesBackFromItsMenu)
{
    Start(LongClips(media, 20.0,
        { QStringLiteral("long one.mkv"), QStringLiteral("long two.mkv"), QStringLiteral("long three.mkv") }));
    Window window;
    ASSERT_TRUE(WaitFor([&] { return MainWindow(&window); }, WindowTimeoutMs)) << run.Output().toStdString();
    LetTheListAnalyse();
    run.Type(window.id, QStringLiteral("ctrl+F5"));
    QThread::msleep(1500);
    ASSERT_TRUE(MainWindow(&window));
    ScreenScreenshot(QStringLiteral("tray-converting"));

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
    const QImage picture = ScreenScreenshot(QStringLiteral("tray-menu"));
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(MainWindow() == false) << "the window stays in the tray while its menu is open";

    // "Show MediaOstrel", the first entry, brings the window back. On a loaded server the click
    // can reach the menu before it takes input; it is given again while the menu stays open, the
    // way a user clicks again on an entry that did nothing.
    const QPoint entry = menu.geometry.topLeft() + QPoint(menu.geometry.width() / 2, 16);
    const auto menuOpen = [&] {
        for (const Window& candidate : VisibleWindows()) {
            if (candidate.id == menu.id) {
                return true;
            }
        }
        return false;
    };
    Click(entry, 1);
    for (int attempt = 0; attempt < 3 && !WaitFor([&] { return MainWindow(&window); }, 5000) && menuOpen(); ++attempt) {
        Click(entry, 1);
    }
    const bool back = WaitFor([&] { return MainWindow(&window); }, 10000);
    if (!back) {
        ScreenScreenshot(QStringLiteral("tray-not-restored"));
    }
    ASSERT_TRUE(back) << "the window did not come back" << (menuOpen() ? " (the menu is still open)" : "") << "\n"
                      << run.Output().toStdString();
    QThread::msleep(500);
    ScreenScreenshot(QStringLiteral("tray-restored"));
    EXPECT_TRUE(WaitFor([&] { return !TrayIcon(&icon); }, 10000)) << "the icon leaves the tray with the window back";

    const int exit = run.Quit();
    ASSERT_NE(exit, ProgramRun::DidNotEnd);
    EXPECT_NE(exit, ProgramRun::Crashed);
}

} // namespace
