// The built program started with the watch-folder key in a real X server: it hides in the system
// tray (or, where no tray runs, waits minimized and says in its log how to stop) and converts what
// is dropped into the watched folder.

#include "ProgramRun.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Zelmar::Test::XServer;

namespace {

QList<int> VisibleWindowWidths()
{
    QList<int> widths;
    for (const QString& window : VisibleProgramWindows()) {
        widths.append(GeometryOf(window).width);
    }
    return widths;
}

class WatchFolderInXServer : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        QStringList tools { QStringLiteral("xdotool") };
        if (GetParam()) {
            // The system tray for the test's X server.
            tools.append(QStringLiteral("trayer"));
        }
        const QString missing = MissingPrerequisite(tools);
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        home = run.Home();
        watch = home + QStringLiteral("/Watched");
        QDir().mkpath(watch);
        ASSERT_NO_FATAL_FAILURE(run.PresetApplicationSetting(QStringLiteral("watchFolderDirectory"), watch));
        ASSERT_NO_FATAL_FAILURE(
            run.PresetApplicationSetting(QStringLiteral("watchFolderMoveOriginals"), QStringLiteral("true")));
    }

    void Start()
    {
        if (GetParam()) {
            ASSERT_NO_FATAL_FAILURE(tray.Start(run.Environment()));
        }
        run.StartWith({ QStringLiteral("--watch-folder") });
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

    Zelmar::Test::MediaFixture media;
    // The tray outlives the program: it goes last.
    SystemTray tray;
    ProgramRun run;
    QString home;
    QString watch;
};

TEST_P(WatchFolderInXServer, HidesInTheTrayAndConvertsADroppedFile)
{
    const bool withTray = GetParam();
    Start();
    ASSERT_TRUE(WaitFor([&] { return LogText().contains(QLatin1String("Watch Folder started")); }, 60000))
        << run.Output().toStdString();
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
        << LogText().toStdString() << run.Output().toStdString();
    const QStringList outputs = QDir(converted).entryList(QDir::Files);
    ASSERT_EQ(outputs.size(), 1);
    const Zelmar::Test::ProbedFile probed
        = Zelmar::Test::MediaProbe::Probe((converted + QLatin1Char('/') + outputs.front()).toStdString());
    EXPECT_TRUE(probed.opened) << probed.error;
    EXPECT_TRUE(QFileInfo::exists(watch + QStringLiteral("/Original files/holiday.part1.mp4")));
    EXPECT_FALSE(QFileInfo::exists(watch + QStringLiteral("/holiday.part1.mp4")));
    EXPECT_TRUE(LogText().contains(QLatin1String("Success\t")));

    const int exit = run.Quit();
    ASSERT_NE(exit, ProgramRun::DidNotEnd);
    EXPECT_NE(exit, ProgramRun::Crashed);
    EXPECT_TRUE(LogText().contains(QLatin1String("Watch Folder stopped")));
}

INSTANTIATE_TEST_SUITE_P(Tray, WatchFolderInXServer, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "WithTray" : "WithoutTray"); });

} // namespace
