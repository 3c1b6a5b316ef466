#include "media/Engine/OutputPlacement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Zelmar;

namespace {

class OutputPlacementTest : public ::testing::Test {
protected:
    // A file in the temporary folder whose last change lies minutes back.
    QString Old(const QString& name)
    {
        const QString path = folder.filePath(name);
        std::ofstream(path.toStdString()) << "partial output";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
        return path;
    }

    QTemporaryDir folder;
    const ioPath temporary { folder.path().toStdString() };
};

TEST_F(OutputPlacementTest, FilesLeftByAKilledRunGoWithTheNextRunAndNothingElseDoes)
{
    const QString leftover = Old(QStringLiteral("holiday.0123456789abcdef.mp4"));
    const QString noExtension = Old(QStringLiteral("transforms.fedcba9876543210"));
    const QStringList kept { Old(QStringLiteral("holiday.mp4")), Old(QStringLiteral("notes.txt")),
        Old(QStringLiteral("holiday.0123456789ABCDEF.mp4")), Old(QStringLiteral("holiday.0123456789abcde.mp4")) };
    const QString young = folder.filePath(QStringLiteral("young.00112233445566ff.mkv"));
    std::ofstream(young.toStdString()) << "just made";

    Proc::OutputPlacement placement(temporary);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(noExtension));
    for (const QString& path : kept) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // A run takes its lock just after making its file: a young file may be one.
    EXPECT_TRUE(QFile::exists(young));
}

TEST_F(OutputPlacementTest, AFileOfARunThatIsStillGoingIsKeptUntilThatRunIsKilled)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty()) {
        GTEST_SKIP() << "util-linux's flock is not installed";
    }
    const QString busy = Old(QStringLiteral("busy.a1b2c3d4e5f60718.mp4"));
    // One process that takes the lock the way a run does and keeps it until it is killed.
    QProcess run;
    run.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("exec 9<\"$0\"; flock 9; exec sleep 30"), busy });
    ASSERT_TRUE(run.waitForStarted());
    // Until the lock is taken, a non-blocking try succeeds.
    for (int i = 0; i < 200 && QProcess::execute(flock, { QStringLiteral("-n"), busy, QStringLiteral("true") }) == 0;
         ++i) {
        QThread::msleep(10);
    }

    {
        Proc::OutputPlacement placement(temporary);
    }
    EXPECT_TRUE(QFile::exists(busy));

    run.kill();
    ASSERT_TRUE(run.waitForFinished());
    {
        Proc::OutputPlacement placement(temporary);
    }
    EXPECT_FALSE(QFile::exists(busy));
}

TEST_F(OutputPlacementTest, ARunsOwnFilesOutliveAnotherRunOnTheSameFolder)
{
    Proc::OutputPlacement first(temporary);
    const ioPath file = first.CreateTemporary(ioPath(folder.filePath(QStringLiteral("out/clip.mp4")).toStdString()));
    const QString path = QString::fromStdString(file.ToUtf8());
    {
        QFile touched(path);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        // A paused run's file stops changing; its lock keeps it.
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    {
        Proc::OutputPlacement second(temporary);
    }
    EXPECT_TRUE(QFile::exists(path));

    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("out"))));
    const PathList placed = first.CommitAll(false);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(placed[0].ToUtf8())));
    EXPECT_FALSE(QFile::exists(path));
}

// Runs that commit to one final name at the same moment each get a name of their own; while a
// batch is alive, not even an overwriting commit replaces what another commit of it wrote.
class OutputPlacementNamesTest : public OutputPlacementTest, public ::testing::WithParamInterface<bool> {
protected:
    // Commits `count` runs on threads of their own, released together, all meant for `name`.
    std::set<std::string> CommitTogether(int count, const QString& name, bool overwrite)
    {
        const ioPath target(folder.filePath(name).toStdString());
        std::vector<std::unique_ptr<Proc::OutputPlacement>> runs;
        for (int i = 0; i < count; ++i) {
            runs.push_back(std::make_unique<Proc::OutputPlacement>(temporary / ioPath("runs")));
            std::ofstream(runs.back()->CreateTemporary(target).ToUtf8()) << "run " << i;
        }
        std::mutex mutex;
        std::set<std::string> names;
        std::atomic<bool> go { false };
        std::vector<std::thread> threads;
        for (auto& run : runs) {
            threads.emplace_back([&, placement = run.get()] {
                while (!go.load()) {
                    std::this_thread::yield();
                }
                const PathList placed = placement->CommitAll(overwrite);
                std::lock_guard<std::mutex> lock(mutex);
                for (const ioPath& path : placed) {
                    names.insert(path.filename().ToUtf8());
                }
            });
        }
        go = true;
        for (std::thread& thread : threads) {
            thread.join();
        }
        return names;
    }
};

TEST_P(OutputPlacementNamesTest, RunsFinishingTogetherNeverShareAName)
{
    const bool overwrite = GetParam();
    Proc::OutputPlacement::BatchNames batch;
    const std::set<std::string> names = CommitTogether(6, QStringLiteral("clip.mp4"), overwrite);
    EXPECT_EQ(names,
        (std::set<std::string> {
            "clip.mp4", "clip (1).mp4", "clip (2).mp4", "clip (3).mp4", "clip (4).mp4", "clip (5).mp4" }));
    for (const std::string& name : names) {
        QFile file(folder.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(file.readAll().startsWith("run ")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Overwriting, OutputPlacementNamesTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Overwriting" : "Keeping"; });

TEST_F(OutputPlacementTest, OverwritingReplacesAnEarlierBatchsFileOnceThatBatchHasEnded)
{
    const ioPath target(folder.filePath(QStringLiteral("song.mp3")).toStdString());
    auto commit = [&](const char* content) {
        Proc::OutputPlacement run(temporary / ioPath("runs"));
        std::ofstream(run.CreateTemporary(target).ToUtf8()) << content;
        return run.CommitAll(true).at(0).filename().ToUtf8();
    };
    {
        Proc::OutputPlacement::BatchNames batch;
        EXPECT_EQ(commit("first"), "song.mp3");
        EXPECT_EQ(commit("second"), "song (1).mp3");
    }
    {
        Proc::OutputPlacement::BatchNames next;
        EXPECT_EQ(commit("third"), "song.mp3");
    }
    // Without a batch, overwriting replaces as it always did.
    EXPECT_EQ(commit("fourth"), "song.mp3");
    QFile file(QString::fromStdString(target.ToUtf8()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "fourth");
}

} // namespace

namespace {

// Which temporary folder a run takes for outputs going to a folder: never the output folder
// itself nor one inside it, wherever the preferred one was set; paths are compared as the file
// system resolves them.
struct FolderChoice {
    const char* name;
    const char* preferred; // below the test's folder
    const char* fallback;
    const char* output;
    const char* chosen;
};

class TemporaryFolderChoiceTest : public ::testing::TestWithParam<FolderChoice> { };

TEST_P(TemporaryFolderChoiceTest, PartsNeverLiveWhereTheOutputGoes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("out/TranscoderTemp")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("cache/TranscoderTemp")));
    // A link that leads into the output folder by another name.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("out")), root.filePath(QStringLiteral("alias"))));
    const auto at = [&root](const char* path) { return ioPath((root.path() + QLatin1Char('/') + path).toStdString()); };
    const FolderChoice& c = GetParam();
    EXPECT_EQ(Proc::OutputPlacement::TemporaryFolderFor(at(c.preferred), at(c.fallback), { at(c.output) }).ToUtf8(),
        at(c.chosen).ToUtf8());
}

INSTANTIATE_TEST_SUITE_P(Folders, TemporaryFolderChoiceTest,
    ::testing::Values(FolderChoice { "Elsewhere", "cache/TranscoderTemp", "x", "out/a.mp4", "cache/TranscoderTemp" },
        FolderChoice { "InsideTheOutputFolder", "out/TranscoderTemp", "cache/TranscoderTemp", "out/a.mp4",
            "cache/TranscoderTemp" },
        FolderChoice { "TheOutputFolderItself", "out", "cache/TranscoderTemp", "out/a.mp4", "cache/TranscoderTemp" },
        FolderChoice {
            "NotYetMadeInsideIt", "out/new/deeper", "cache/TranscoderTemp", "out/a.mp4", "cache/TranscoderTemp" },
        FolderChoice {
            "ThroughALink", "alias/TranscoderTemp", "cache/TranscoderTemp", "out/a.mp4", "cache/TranscoderTemp" },
        // An output folder that holds both (the home folder) leaves no better choice.
        FolderChoice { "BothInside", "out/TranscoderTemp", "out/other", "out/a.mp4", "out/TranscoderTemp" },
        FolderChoice { "ANameThatOnlyBeginsAlike", "outside/TranscoderTemp", "cache/TranscoderTemp", "out/a.mp4",
            "outside/TranscoderTemp" }),
    [](const ::testing::TestParamInfo<FolderChoice>& info) { return std::string(info.param.name); });

} // namespace
