// The built program started with the watch-folder key in a real X server: it hides in the system
// tray (or, where no tray runs, waits minimized and says in its log how to stop) and converts what
// is dropped into the watched folder.

#include "XServerSession.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

using namespace Zelmar::Test::XServer;

namespace {

// Widths of the program's mapped windows (found by their class: a search by process also
// reports windows of no one, the root among them).
QList<int> VisibleWindowWidths()
{
    QList<int> widths;
    const QStringList windows = RunTool(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
            QStringLiteral("^MediaOstrel$") })
                                    .split('\n', Qt::SkipEmptyParts);
    for (const QString& window : windows) {
        const QString geometry = RunTool(QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), window });
        const int at = geometry.indexOf(QLatin1String("Geometry: "));
        if (at >= 0) {
            widths.append(geometry.mid(at + 10).section(QLatin1Char('x'), 0, 0).toInt());
        }
    }
    return widths;
}

class WatchFolderInXServer : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "no X server (DISPLAY is not set): run the test through xvfb-run";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
        }
        if (GetParam() && QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
            GTEST_SKIP() << "trayer, the system tray for the test's X server, is not installed (scripts/setup "
                            "installs it)";
        }
        home = QDir::cleanPath(homeDir.path());
        watch = home + QStringLiteral("/Watched");
        QDir().mkpath(watch);
        const QString config = home + QStringLiteral("/config/MediaOstrel");
        QDir().mkpath(config);
        QFile settings(config + QStringLiteral("/Application.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[General]\nwatchFolderDirectory=%1\nwatchFolderMoveOriginals=true\n")
                           .arg(watch)
                           .toUtf8());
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

    void Start()
    {
        QProcessEnvironment environment = ProgramEnvironment(home);
        environment.remove(QStringLiteral("OSTREL_TEST_SHARE_HOME"));
        if (GetParam()) {
            tray.setProcessEnvironment(environment);
            tray.start(QStringLiteral("trayer"), { QStringLiteral("--edge"), QStringLiteral("top") });
            ASSERT_TRUE(tray.waitForStarted(10000));
            // The tray must own its selection before the program looks for it.
            QThread::msleep(1500);
        }
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(home);
        program.start(Program, { QStringLiteral("--watch-folder") });
        ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    }

    QString LogText() const
    {
        QDirIterator files(home + QStringLiteral("/data"), { QStringLiteral("Log.txt") }, QDir::Files,
            QDirIterator::Subdirectories);
        if (!files.hasNext()) {
            return QString();
        }
        QFile log(files.next());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QTemporaryDir homeDir;
    QString home;
    QString watch;
    QProcess program;
    QProcess tray;
    Zelmar::Test::MediaFixture media;
};

TEST_P(WatchFolderInXServer, HidesInTheTrayAndConvertsADroppedFile)
{
    const bool withTray = GetParam();
    Start();
    ASSERT_TRUE(WaitFor([&] { return LogText().contains(QLatin1String("Watch Folder started")); }, 60000))
        << program.readAll().toStdString();
    if (withTray) {
        EXPECT_TRUE(LogText().contains(QLatin1String("icon is in the system tray")));
        // The tray icon is the program's one visible window, and a small one.
        EXPECT_TRUE(WaitFor(
            [&] {
                const QList<int> widths = VisibleWindowWidths();
                return widths.size() == 1 && widths.front() <= 128;
            },
            20000))
            << "visible windows: " << VisibleWindowWidths().size();
    } else {
        EXPECT_TRUE(LogText().contains(QLatin1String("No system tray is available")));
        EXPECT_TRUE(LogText().contains(QLatin1String("restore it to stop Watch Folder")));
        // With no tray to come back from, the window must stay within reach (in the task bar).
        EXPECT_TRUE(WaitFor([&] { return !VisibleWindowWidths().isEmpty(); }, 20000))
            << "the window was hidden with no way back";
    }

    // Dropped in as a file manager does: written under another name, then renamed into place.
    const QString source = QString::fromStdString(media.Path(Zelmar::Test::Clip::Mp4H264Aac));
    const QString partial = home + QStringLiteral("/dropping.tmp");
    ASSERT_TRUE(QFile::copy(source, partial));
    ASSERT_TRUE(QFile::rename(partial, watch + QStringLiteral("/holiday.part1.mp4")));

    const QString converted = watch + QStringLiteral("/Converted");
    ASSERT_TRUE(WaitFor([&] { return LogText().contains(QLatin1String("Original file is moved")); }, 120000))
        << LogText().toStdString() << program.readAll().toStdString();
    const QStringList outputs = QDir(converted).entryList(QDir::Files);
    ASSERT_EQ(outputs.size(), 1);
    const Zelmar::Test::ProbedFile probed
        = Zelmar::Test::MediaProbe::Probe((converted + QLatin1Char('/') + outputs.front()).toStdString());
    EXPECT_TRUE(probed.opened) << probed.error;
    EXPECT_TRUE(QFileInfo::exists(watch + QStringLiteral("/Original files/holiday.part1.mp4")));
    EXPECT_FALSE(QFileInfo::exists(watch + QStringLiteral("/holiday.part1.mp4")));
    EXPECT_TRUE(LogText().contains(QLatin1String("Success\t")));

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(LogText().contains(QLatin1String("Watch Folder stopped")));
}

INSTANTIATE_TEST_SUITE_P(Tray, WatchFolderInXServer, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "WithTray" : "WithoutTray"); });

} // namespace
