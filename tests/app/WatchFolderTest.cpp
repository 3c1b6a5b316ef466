/*
 * Checks the watch folder's path rules, its log file and the engine that takes files from a folder
 * and disposes of them. The path and log tests call those classes directly on files in a temporary
 * directory. The engine tests put files in place, enable the engine and pump the event loop until
 * a signal, a file or a log line shows the result. The first engine fixture just records what is
 * handed over, unless a test connects a model itself; the last one joins the engine to a model and
 * a mediator and converts. Where a model is joined, the engine is switched off and detached before
 * that model is destroyed.
 */
#include "WatchFolder/WatchFolder.h"
#include "WatchFolder/WatchFolderLog.h"
#include "WatchFolder/WatchFolderPaths.h"

#include "FileListTestSupport.h"
#include "MainWindow/IMainWindowSignals.h"
#include "MediatorTestSupport.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/TranscoderMediator.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/IApplicationTracker.h"
#include "support/FileMediaFixture.h"
#include "support/InMemorySettingsManager.h"
#include "support/MediaProbe.h"
#include "support/TrackerDoubles.h"
#include "support/Unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::FileListTest;
using Zelmar::WatchFolder::WatchFolderLog;
using Zelmar::WatchFolder::WatchFolderPaths;
using Engine = Zelmar::WatchFolder::WatchFolder;

namespace {

using Zelmar::Test::Fixture;

// A mutex name of this test alone, so that a watching program on the machine does not interfere.
std::vector<std::string> TestMutex()
{
    return { QUuid::createUuid().toString().toStdString() };
}

// Makes missing parent folders and replaces old contents. On failure ASSERT_TRUE returns from this
// helper alone, so the caller runs on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- Path rules -----------------------------------------------------------------------------

struct DestinationCase {
    const char* name;
    const char* relativeSource; // below the watched folder
    const char* existing;       // already in the destination folder, "" for none
    const char* expected;       // relative to the destination folder
};

class WatchFolderDestinationTest : public ::testing::TestWithParam<DestinationCase> {
};

TEST_P(WatchFolderDestinationTest, KeepsTheFolderLayoutAndTheWholeBaseName)
{
    const DestinationCase& c = GetParam();
    QTemporaryDir root;
    // The watched folder's own name comes back below it: only the leading one is replaced.
    const QString watch = root.filePath(QStringLiteral("in"));
    const WatchFolderPaths paths(watch);
    const QString source = watch + QLatin1Char('/') + QString::fromUtf8(c.relativeSource);
    WriteFile(source, "x");
    // An empty name means that nothing stands in the way; otherwise the destination is occupied,
    // so that UniqueName has to step aside.
    if (*c.existing) {
        WriteFile(paths.OriginalsPath() + QLatin1Char('/') + QString::fromUtf8(c.existing), "old");
    }
    // Two steps: DestinationFor puts the part below the watched folder under the target folder,
    // and UniqueName then looks on disk for a free name. For the source in/in/in/a.avi the leading
    // "in" is replaced, and in/in/a.avi remains below the originals.
    const QString target = WatchFolderPaths::UniqueName(paths.DestinationFor(source, paths.OriginalsPath()));
    EXPECT_EQ(target, QDir::cleanPath(paths.OriginalsPath() + QLatin1Char('/') + QString::fromUtf8(c.expected)));
}

// The number goes before the last suffix, so movie.part1.mp4 becomes movie.part1(1).mp4 and not
// movie(1).part1.mp4. A name without a suffix gets it at the end.
INSTANTIATE_TEST_SUITE_P(Cases, WatchFolderDestinationTest,
    ::testing::Values(DestinationCase { "Plain", "a.avi", "", "a.avi" },
        DestinationCase { "SubFolderKept", "sub/deeper/a.avi", "", "sub/deeper/a.avi" },
        DestinationCase { "WatchedNameRepeatedBelow", "in/in/a.avi", "", "in/in/a.avi" },
        DestinationCase { "DotsInName", "movie.part1.mp4", "", "movie.part1.mp4" },
        DestinationCase { "ClashKeepsWholeBaseName", "movie.part1.mp4", "movie.part1.mp4", "movie.part1(1).mp4" },
        DestinationCase { "ClashInSubFolder", "s/b.mkv", "s/b.mkv", "s/b(1).mkv" },
        DestinationCase { "ClashWithoutSuffix", "clip", "clip", "clip(1)" }),
    [](const ::testing::TestParamInfo<DestinationCase>& info) { return std::string(info.param.name); });

// Counting goes on from the bare name: with movie.part1.mp4 and movie.part1(1).mp4 present, 2 is
// the first free number, and the result is not movie.part1(1)(1).mp4.
TEST(WatchFolderPathsTest, ASecondClashCountsOn)
{
    QTemporaryDir root;
    WriteFile(root.filePath(QStringLiteral("movie.part1.mp4")), "1");
    WriteFile(root.filePath(QStringLiteral("movie.part1(1).mp4")), "2");
    EXPECT_EQ(WatchFolderPaths::UniqueName(root.filePath(QStringLiteral("movie.part1.mp4"))),
        root.filePath(QStringLiteral("movie.part1(2).mp4")));
}

struct OutputCase {
    const char* name;
    const char* watchSpelling; // how the watched folder is given; %1 = the real folder
    const char* file;          // below the real watched folder
    bool isOutput;
};

class WatchFolderOutputTest : public ::testing::TestWithParam<OutputCase> {
};

TEST_P(WatchFolderOutputTest, OutputsAreRecognisedHoweverTheFolderIsSpelt)
{
    const OutputCase& c = GetParam();
    QTemporaryDir root;
    const QString real = root.filePath(QStringLiteral("w"));
    QDir().mkpath(real);
    QFile::link(real, root.filePath(QStringLiteral("link")));
    // %1 becomes the temporary root, so %1/w is the real folder and %1/link the symbolic link to
    // it.
    const QString spelling = QString::fromUtf8(c.watchSpelling).arg(root.path());
    const WatchFolderPaths paths(spelling);
    const QString file = real + QLatin1Char('/') + QString::fromUtf8(c.file);
    WriteFile(file, "x");
    // The file is named by its real path while paths was built from the spelling under test, so
    // both must be brought to one form before they can be compared.
    EXPECT_EQ(paths.IsInOutputFolders(file), c.isOutput);
}

// Whole folder names are compared, so Converted2 is not taken for Converted. The output names
// count directly below the watched folder alone: sub/Converted is ordinary input.
INSTANTIATE_TEST_SUITE_P(Cases, WatchFolderOutputTest,
    ::testing::Values(OutputCase { "Converted", "%1/w", "Converted/a.mp4", true },
        OutputCase { "FailedDeeper", "%1/w", "Failed/sub/a.mp4", true },
        OutputCase { "Originals", "%1/w", "Original files/a.mp4", true },
        OutputCase { "TrailingSlash", "%1/w/", "Converted/a.mp4", true },
        OutputCase { "DotSegments", "%1/./w/../w", "Converted/a.mp4", true },
        OutputCase { "ThroughALink", "%1/link", "Converted/a.mp4", true },
        OutputCase { "Input", "%1/w", "a.mp4", false },
        OutputCase { "LookalikeFolder", "%1/w", "Converted2/a.mp4", false },
        OutputCase { "OutputNameBelowInput", "%1/w", "sub/Converted/a.mp4", false }),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// ---- The log ----------------------------------------------------------------------------------

class WatchFolderLogNameTest : public ::testing::TestWithParam<const char*> {
};

TEST_P(WatchFolderLogNameTest, AwkwardNamesSurviveTheRoundTripAsOneEntry)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("Log.txt"));
    const QString name = QString::fromUtf8(GetParam());
    // Whole seconds, because the log's time text has no milliseconds and the comparison below asks
    // for equality.
    const QDateTime when(QDate(2026, 3, 5), QTime(17, 42, 8));
    {
        WatchFolderLog log(path);
        ASSERT_TRUE(log.Append(QStringLiteral("Info"), QStringLiteral("first")));
        // Placed between two plain entries, so a name that broke its line or its fields would
        // disturb the count or the last entry too.
        ASSERT_TRUE(log.Append(QStringLiteral("Error"), QStringLiteral("Conversion is failed: ") + name, when));
        ASSERT_TRUE(log.Append(QStringLiteral("Success"), QStringLiteral("last")));
    }
    // A new object on the same file stands for the next start of the program.
    const QVector<WatchFolderLog::Entry> entries = WatchFolderLog(path).Read();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].level, QStringLiteral("Error"));
    EXPECT_EQ(entries[1].time, when);
    EXPECT_EQ(entries[1].message, QStringLiteral("Conversion is failed: ") + name);
    EXPECT_EQ(entries[2].message, QStringLiteral("last"));
    // Exactly three lines on disk, whatever the name held.
    EXPECT_EQ(ReadFile(path).count("\r\n"), 3);
}

// The hard cases are a name shaped like a log line of its own, one with a backslash followed by
// the letter t, which must not come back as a tab, and one that ends in a backslash.
INSTANTIATE_TEST_SUITE_P(Names, WatchFolderLogNameTest,
    ::testing::Values("tab\there.mp4", "new\nline.mp4", "cr\rlf\r\n.mp4", "Error\t01-01-2020 00:00:00\tforged",
        "back\\slash\\t.mp4", "trailing\\", "кино «ёлка».mkv", "<b>bold</b>.mp4"));

TEST(WatchFolderLogTest, LinesThatAreNotThreeFieldsAreSkipped)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("Log.txt"));
    // Five lines: one good, one blank, one without tabs, one with four fields, and a good one that
    // lacks its line end. The first and the last survive.
    WriteFile(path,
        "Info\t01-02-2026 10:00:00\tok\r\n\r\ngarbage\r\nInfo\tx\ty\tz\r\n"
        "Success\t02-02-2026 10:00:00\tno line feed");
    const QVector<WatchFolderLog::Entry> entries = WatchFolderLog(path).Read();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].message, QStringLiteral("ok"));
    EXPECT_EQ(entries[1].message, QStringLiteral("no line feed"));
}

// The log names the user's files and why they failed: it is the user's alone, also where an
// older run left it readable by others.
TEST(WatchFolderLogTest, LogIsReadableByTheUserOnly)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("Log.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(
        WatchFolderLog(path).Append(QStringLiteral("Error"), QStringLiteral("/home/someone/holiday.mp4 failed")));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // The mask keeps the read and write bits of group and others, and none of them may be left
    // after Append.
    EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(path) & QFile::ReadOwner);
}

TEST(WatchFolderLogTest, SavingReplacesTheTargetAndNeverTouchesTheLog)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("Log.txt"));
    WatchFolderLog log(path);
    ASSERT_TRUE(log.Append(QStringLiteral("Info"), QStringLiteral("entry")));
    const QByteArray original = ReadFile(path);

    const QString target = root.filePath(QStringLiteral("report.txt"));
    // Longer than the log, so a save that wrote over the start without truncating would leave a
    // tail.
    WriteFile(target, "older and longer content than the log holds, to be replaced entirely");
    ASSERT_TRUE(log.SaveTo(target));
    EXPECT_EQ(ReadFile(target), original);

    // Onto itself, spelt another way: refused, the log kept.
    EXPECT_FALSE(log.SaveTo(root.path() + QStringLiteral("/./Log.txt")));
    // Opening the log for writing as its own target would have emptied it before it could be
    // copied.
    EXPECT_EQ(ReadFile(path), original);

    // A target that cannot be written leaves the file that is there.
    const QString folderTarget = root.filePath(QStringLiteral("folder"));
    QDir().mkpath(folderTarget);
    EXPECT_FALSE(log.SaveTo(folderTarget));
    EXPECT_TRUE(QFileInfo(folderTarget).isDir());
    EXPECT_EQ(ReadFile(path), original);
}

TEST(WatchFolderLogTest, ClearingEmptiesTheFileAndLaterEntriesStartAfresh)
{
    QTemporaryDir root;
    WatchFolderLog log(root.filePath(QStringLiteral("Log.txt")));
    log.Append(QStringLiteral("Info"), QStringLiteral("old"));
    ASSERT_TRUE(log.Clear());
    EXPECT_TRUE(log.Read().isEmpty());
    log.Append(QStringLiteral("Info"), QStringLiteral("new"));
    ASSERT_EQ(log.Read().size(), 1);
    EXPECT_EQ(log.Read()[0].message, QStringLiteral("new"));
}

// ---- Readiness, without a conversion list ---------------------------------------------------

class WatchFolderEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        watch = root.filePath(QStringLiteral("watch"));
        QDir().mkpath(watch);
        engine = std::make_unique<Engine>(settings, root.filePath(QStringLiteral("Log.txt")), TestMutex());
        // Short, so that the waits in the tests below, from 250 ms upwards, span at least one
        // check.
        engine->SetCheckInterval(150);
        // Connected before the folder is set, so no hand-over can be missed. Nothing takes the
        // files up here unless a test connects a model as well.
        QObject::connect(engine.get(), &Engine::ConvertFile, [this](const QString& path) { handedOver.append(path); });
        engine->SetWatchFolder(watch);
    }

    // The engine gives native paths, so the asked one is converted before it is looked up.
    int Count(const QString& path) const { return handedOver.count(QDir::toNativeSeparators(path)); }

    QTemporaryDir root;
    QString watch;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::unique_ptr<Engine> engine;
    QStringList handedOver;
};

TEST_F(WatchFolderEngineTest, AFileStillGrowingIsTakenOnceAfterItSettles)
{
    const QString path = watch + QStringLiteral("/slow.mp4");
    engine->Enable(true);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written in chunks over about two seconds, each pause longer than the check interval.
    for (int chunk = 0; chunk < 8; ++chunk) {
        // Each chunk changes the size, and flush() hands it to the system so that the engine can
        // see it.
        file.write(QByteArray(4096, 'a'));
        file.flush();
        // The condition is never true, so this simply runs the event loop for the given time and
        // lets timers and change events work.
        PumpUntil([] { return false; }, 250);
        EXPECT_EQ(Count(path), 0) << "taken while being written, after chunk " << chunk;
    }
    file.close();
    EXPECT_TRUE(PumpUntil([&] { return Count(path) > 0; }, 3000));
    // Further scans and change events do not hand it over again.
    PumpUntil([] { return false; }, 800);
    EXPECT_EQ(Count(path), 1);
}

TEST_F(WatchFolderEngineTest, AFileHeldOpenForWritingWaitsUntilItIsClosed)
{
    const QString path = watch + QStringLiteral("/held.mkv");
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    // The size stays the same from here on. A check of size or time alone would soon take the
    // file, so the open writer must be what holds it back.
    writer.write("unchanging");
    writer.flush();
    engine->Enable(true);
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(Count(path), 0);
    writer.close();
    EXPECT_TRUE(PumpUntil([&] { return Count(path) == 1; }, 3000));
}

TEST_F(WatchFolderEngineTest, OutputsDvdPiecesAndOtherTypesAreNeverTaken)
{
    // These files exist before the engine is enabled, so no change event announces them and its
    // own scan has to pass them over.
    for (const char* name : { "Converted/a.mp4", "Failed/b.mp4", "Original files/c.mp4", "VIDEO_TS/VTS_01_1.mp4",
             "d.vob", "e.ifo", "notes.txt" }) {
        WriteFile(watch + QLatin1Char('/') + QString::fromUtf8(name), "x");
    }
    WriteFile(watch + QStringLiteral("/sub/f.dat"), "x");
    WriteFile(watch + QStringLiteral("/g.MP4"), "x");
    engine->Enable(true);
    ASSERT_TRUE(PumpUntil([&] { return handedOver.size() >= 2; }, 3000));
    // The wait goes on after the two expected files, since one taken wrongly might come later.
    PumpUntil([] { return false; }, 600);
    handedOver.sort();
    EXPECT_EQ(handedOver, QStringList({ watch + QStringLiteral("/g.MP4"), watch + QStringLiteral("/sub/f.dat") }));
}

TEST_F(WatchFolderEngineTest, AnUnreadableFileIsLoggedOnceAndTriedAgainWhenItChanges)
{
    // Root can read a file whatever its permission bits say, so the test is run as another user
    // instead.
    if (Zelmar::Test::RunningAsRoot()) {
        return Zelmar::Test::RunThisTestAsUnprivilegedUser();
    }
    const QString path = watch + QStringLiteral("/locked.mp4");
    WriteFile(path, "x");
    QFile::setPermissions(path, QFileDevice::Permissions());
    engine->Enable(true);
    PumpUntil([] { return false; }, 800);
    EXPECT_EQ(Count(path), 0);
    int errors = 0;
    for (const WatchFolderLog::Entry& entry : engine->Log().Read()) {
        // A true condition adds 1. One error after several checks shows that the failure is not
        // logged anew at each scan.
        errors += entry.level == QLatin1String("Error") && entry.message.contains(QLatin1String("locked.mp4"));
    }
    EXPECT_EQ(errors, 1);
    // The permissions come first, as WriteFile could not open the file otherwise.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WriteFile(path, "changed");
    EXPECT_TRUE(PumpUntil([&] { return Count(path) == 1; }, 3000));
}

TEST_F(WatchFolderEngineTest, EnablingTwiceDoesNothingAndTheMutexIsHeldWhileOn)
{
    // The signal comes with real changes of state: the second Enable(true) adds none, and
    // Enable(false) brings the count to 2.
    int switches = 0;
    QObject::connect(engine.get(), &Engine::WatchFolderEnabled, [&](bool) { ++switches; });
    engine->Enable(true);
    engine->Enable(true);
    EXPECT_EQ(switches, 1);
    EXPECT_FALSE(engine->IsAppMutexFree());
    engine->Enable(false);
    EXPECT_TRUE(engine->IsAppMutexFree());
    EXPECT_EQ(switches, 2);
}

TEST_F(WatchFolderEngineTest, EmptiedSubFoldersGoUpToButNotIncludingTheWatchedFolder)
{
    settings->SetBool(Settings::watchFolderMoveOriginals, true);
    // Stands in for the list: every file handed over "fails" to open at once.
    TranscoderModel core;
    core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    engine->Initialize(nullptr, &core);
    // The engine asks by signal for adding and removing, so this connection and the next one do a
    // window's part. A thousand equal bytes are no media file, which is why the added item fails
    // when it is examined.
    QObject::connect(engine.get(), &Engine::ConvertFile, [&](const QString& path) {
        core.AddItem(ioPath(path.toStdString()), Mp4Preset());
    });
    QObject::connect(engine.get(), &Engine::RemoveItemFromModel, [&](uint32_t uid) { core.RemoveItem(uid); });
    const QString nested = watch + QStringLiteral("/a/b/c/junk.mp4");
    WriteFile(nested, QByteArray(1000, 'z'));
    engine->Enable(true);
    // Failed repeats the path below the watched folder. Moving the file leaves c empty, then b,
    // then a, and the later check for a covers all three.
    ASSERT_TRUE(PumpUntil([&] { return QFileInfo::exists(watch + QStringLiteral("/Failed/a/b/c/junk.mp4")); }, 20000));
    EXPECT_FALSE(QFileInfo::exists(watch + QStringLiteral("/a")));
    EXPECT_TRUE(QFileInfo(watch).isDir());

    // The log says why the file failed and where its original went, not that it was converted.
    ASSERT_TRUE(PumpUntil([&] { return engine->Log().Read().size() >= 3; }, 5000));
    QString failure;
    QString disposal;
    for (const WatchFolderLog::Entry& entry : engine->Log().Read()) {
        if (entry.level == QLatin1String("Error")) {
            failure = entry.message;
        } else if (entry.message.contains(QLatin1String("junk.mp4"))) {
            disposal = entry.message;
        }
    }
    EXPECT_TRUE(failure.startsWith(QLatin1String("Conversion is failed: junk.mp4. "))) << failure.toStdString();
    // The prefix alone would satisfy the check above, so more than ten further characters are
    // asked for as the reason.
    EXPECT_GT(failure.size(), QStringLiteral("Conversion is failed: junk.mp4. ").size() + 10) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QLatin1Char('<'))) << "plain text, no markup: " << failure.toStdString();
    EXPECT_FALSE(disposal.contains(QLatin1String("after conversion"))) << disposal.toStdString();
    EXPECT_TRUE(disposal.contains(QLatin1String("Failed"))) << disposal.toStdString();
    engine->Enable(false);
    // The model is local to this test and is destroyed before the fixture's engine, so the engine
    // must let go of it here.
    engine->Detach();
}

TEST_F(WatchFolderEngineTest, AFileTheListNeverTakesUpDoesNotHoldTheOthersBack)
{
    TranscoderModel core;
    core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    engine->Initialize(nullptr, &core);
    // Shortened, so that the engine gives up on the refused file well within the ten seconds
    // allowed below.
    engine->SetUnclaimedTimeout(1000);
    // The list refuses one file (as a window does with what it cannot add) and takes the other.
    QObject::connect(engine.get(), &Engine::ConvertFile, [&](const QString& path) {
        if (!path.endsWith(QLatin1String("refused.mp4"))) {
            core.AddItem(ioPath(path.toStdString()), Mp4Preset());
        }
    });
    int starts = 0;
    // Nothing converts here; the signal is just counted. It must come although refused.mp4 was
    // handed over and got no item.
    QObject::connect(engine.get(), &Engine::StartConvertation, [&] { ++starts; });
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        watch + QStringLiteral("/refused.mp4")));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        watch + QStringLiteral("/taken.mp4")));
    engine->Enable(true);
    EXPECT_TRUE(PumpUntil([&] { return starts > 0; }, 10000));
    engine->Enable(false);
    engine->Detach();
}

// ---- End to end, with the real conversion list and engine -----------------------------------

using StandInWindow = MediatorTest::FolderFollowingWindow;

using Zelmar::Test::SilentTracker;

// The parameter says whether converted originals are moved (true) or deleted (false).
class WatchFolderConversionTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        watch = root.filePath(QStringLiteral("watch"));
        QDir().mkpath(watch);
        core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
        mediator = std::make_unique<TranscoderMediator>(nullptr, window, core, ioPath(), nullptr,
            std::make_shared<Tracking::GeneralZelmarTracker>(std::make_shared<SilentTracker>()));
        engine = std::make_unique<Engine>(settings, root.filePath(QStringLiteral("Log.txt")), TestMutex());
        engine->SetCheckInterval(300);
        engine->Initialize(nullptr, &core);
        QObject::connect(engine.get(), &Engine::ConvertFile, [this](const QString& path) {
            ++handedOver[path];
            core.AddItem(ioPath(path.toStdString()), Mp4Preset());
        });
        QObject::connect(engine.get(), &Engine::RemoveItemFromModel, [this](uint32_t uid) { core.RemoveItem(uid); });
        // The engine asks for start and stop by signal, and the mediator's click slots carry it
        // out as if a user had pressed the buttons.
        QObject::connect(engine.get(), &Engine::StartConvertation, mediator.get(), &TranscoderMediator::OnConvertStartClicked);
        QObject::connect(engine.get(), &Engine::StopConvertation, mediator.get(), &TranscoderMediator::OnConvertStopClicked);
        // LoadSettings() takes the folder and the choice about originals from these keys, so they
        // are written before it is called.
        settings->SetString(Settings::watchFolderDirectory, watch.toStdString());
        settings->SetBool(Settings::watchFolderMoveOriginals, GetParam());
        engine->LoadSettings();
    }
    void TearDown() override
    {
        // The order matters. Switching off can still ask the mediator to stop, so the mediator
        // must exist then. The engine lets go of the model next, and the mediator goes last.
        engine->Enable(false);
        engine->Detach();
        mediator.reset();
    }

    int Entries(const QString& level) const
    {
        int count = 0;
        for (const WatchFolderLog::Entry& entry : engine->Log().Read()) {
            count += entry.level == level;
        }
        return count;
    }

    QTemporaryDir root;
    QString watch;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    TranscoderModel core;
    // Built from core, so it must be declared after it. The mediator and the engine, declared
    // later still, are destroyed before both.
    StandInWindow window { core };
    std::unique_ptr<TranscoderMediator> mediator;
    std::unique_ptr<Engine> engine;
    std::map<QString, int> handedOver;
};

TEST_P(WatchFolderConversionTest, ConvertsWhatArrivesOnceAndDisposesOfTheOriginals)
{
    const bool move = GetParam();
    engine->Enable(true);
    ASSERT_TRUE(engine->IsEnabled());

    const QString good = watch + QStringLiteral("/movie.part1.mp4");
    const QString slow = watch + QStringLiteral("/sub/slow.mkv");
    const QString damaged = watch + QStringLiteral("/damaged.mp4");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), good));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::RandomBytes)), damaged));
    // The third arrives slowly, in chunks over about three seconds.
    const QByteArray slowBytes = ReadFile(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)));
    ASSERT_FALSE(slowBytes.isEmpty());
    QDir().mkpath(watch + QStringLiteral("/sub"));
    {
        QFile out(slow);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const int chunks = 8;
        // Rounded up, so eight steps cover the file: 100001 bytes would give a step of 12501,
        // seven full chunks and a last one of 12494, where mid() stops at the end.
        const int step = (slowBytes.size() + chunks - 1) / chunks;
        for (int offset = 0; offset < slowBytes.size(); offset += step) {
            out.write(slowBytes.mid(offset, step));
            out.flush();
            // Longer than the check interval of 300, so the engine has a chance to look between
            // two chunks.
            PumpUntil([] { return false; }, 400);
            // count() inserts nothing, unlike the index operator, so the size check at the end
            // still sees real hand-overs alone.
            EXPECT_EQ(handedOver.count(slow), 0u) << "taken while being written";
        }
    }

    const QString originals = watch + QStringLiteral("/Original files");
    // The sources must have left their places, and the empty list shows that the engine has also
    // had their items removed.
    auto done = [&] {
        return !QFileInfo::exists(good) && !QFileInfo::exists(slow) && !QFileInfo::exists(damaged)
            && core.GetItemCount() == 0;
    };
    ASSERT_TRUE(PumpUntil(done, 180000));
    PumpUntil([] { return false; }, 1000);

    // Lists the top level alone. Both outputs lie there, also the one from sub, while Original
    // files keeps the sub folder.
    const QStringList outputs = QDir(watch + QStringLiteral("/Converted")).entryList(QDir::Files);
    ASSERT_EQ(outputs.size(), 2) << outputs.join(QLatin1Char(',')).toStdString();
    for (const QString& output : outputs) {
        const Zelmar::Test::ProbedFile probed
            = Zelmar::Test::MediaProbe::Probe((watch + QStringLiteral("/Converted/") + output).toStdString());
        EXPECT_TRUE(probed.opened) << probed.error;
    }
    EXPECT_EQ(Entries(QStringLiteral("Error")), 1);
    EXPECT_EQ(Entries(QStringLiteral("Success")), 2);
    // A failed original goes to Failed in both modes; the parameter decides about the converted
    // ones.
    EXPECT_TRUE(QFileInfo::exists(watch + QStringLiteral("/Failed/damaged.mp4")));
    EXPECT_EQ(QFileInfo::exists(originals + QStringLiteral("/movie.part1.mp4")), move);
    EXPECT_EQ(QFileInfo::exists(originals + QStringLiteral("/sub/slow.mkv")), move);
    for (const auto& [path, count] : handedOver) {
        EXPECT_EQ(count, 1) << path.toStdString();
    }
    EXPECT_EQ(handedOver.size(), 3u);
}

TEST_P(WatchFolderConversionTest, StoppingTheModeMidFileLeavesNoPartialOutput)
{
    Zelmar::Test::VideoSpec spec;
    // Long enough that the conversion is still running when it is stopped.
    spec.seconds = 30;
    spec.fileName = "long.mp4";
    const QString made = QString::fromStdString(Fixture().Make(spec));
    engine->Enable(true);
    const QString source = watch + QStringLiteral("/long.mp4");
    ASSERT_TRUE(QFile::copy(made, source));
    ASSERT_TRUE(PumpUntil([&] { return (core.GetStatus() & TranscoderModel::STATUS_CONVERTING) != 0; }, 30000));
    // Gives the conversion time to begin writing, so that there can be a partial output to remove.
    PumpUntil([] { return false; }, 300);
    engine->Enable(false);
    // Stopping need not be immediate, so the status is awaited before the folder is examined.
    ASSERT_TRUE(PumpUntil([&] { return (core.GetStatus() & TranscoderModel::STATUS_CONVERTING) == 0; }, 30000));
    PumpUntil([] { return false; }, 500);
    // An absent folder lists as empty too, so this holds whether or not Converted was made.
    EXPECT_TRUE(QDir(watch + QStringLiteral("/Converted")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(source)) << "the original of an unfinished conversion stays";
}

INSTANTIATE_TEST_SUITE_P(Originals, WatchFolderConversionTest, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Moved" : "Deleted"); });

} // namespace
