/*
 * Sends paths through a controller's endpoint as a peer would, and through a filter of received
 * files, then checks which paths come out and what the caller is answered. The proxy fixture
 * builds the controller, then the proxy, then opens the socket; each send returns the endpoint's
 * answer while an observer keeps what was delivered. The filter tests hand paths over and run the
 * Qt event loop so that its callback can arrive. Both parts copy the same media clip into
 * temporary folders, beside text files and missing names that must be turned down.
 */
#include "IPCTestSupport.h"

#include "IPC/FileStorageHolder.h"
#include "IPC/FileStorageProxy.h"
#include "IPC/ReceivedFilesAdder.h"

#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "support/FreshProcess.h"
#include "support/MediaFixture.h"
#include "support/Unprivileged.h"
#include <glog/logging.h>

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

using namespace Zelmar;
using namespace Zelmar::IpcTest;
using Zelmar::Ostrel::FileStorageProxy;

namespace {

// Built on first use and then shared by the tests of this process, so the fixture is set up once
// however many cases need a clip.
Zelmar::Test::MediaFixture& Media()
{
    static Zelmar::Test::MediaFixture fixture;
    return fixture;
}

// Order and empty paths are kept, so expected lists can be written as plain strings and must match
// piece for piece.
std::vector<std::string> Texts(const std::vector<ioPath>& paths)
{
    std::vector<std::string> texts;
    for (const ioPath& path : paths) {
        texts.push_back(path.ToUtf8());
    }
    return texts;
}

// The name becomes the suffix of the generated test's name, so it must be unique in the suite and
// hold only letters, digits or underscores.
struct SplitCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> paths;
};

class SplitPaths : public ::testing::TestWithParam<SplitCase> { };

// Only a call with exactly one argument is split, and n semicolons give n + 1 pieces: "/a.mp4;"
// becomes "/a.mp4" and "", and an empty text becomes one empty piece. With no argument, or with
// two, the result is an empty list.
TEST_P(SplitPaths, KeepsEveryPieceBetweenSemicolons)
{
    EXPECT_EQ(Texts(FileStorageProxy::SplitPaths(GetParam().arguments)), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(Arguments, SplitPaths,
    ::testing::Values(SplitCase { "Two", { "/a.mp4;/b.mp4" }, { "/a.mp4", "/b.mp4" } },
        SplitCase { "AdjacentSeparators", { "/a.mp4;;/b.mp4" }, { "/a.mp4", "", "/b.mp4" } },
        SplitCase { "EmptyText", { "" }, { "" } }, SplitCase { "One", { "/a b.mp4" }, { "/a b.mp4" } },
        SplitCase { "TrailingSeparator", { "/a.mp4;" }, { "/a.mp4", "" } }, SplitCase { "NoArgument", {}, {} },
        SplitCase { "TwoArguments", { "/a.mp4", "/b.mp4" }, {} }),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Keeps one entry per call rather than per path, so a test can tell one delivery of three paths
// from three deliveries. The mutex allows deliveries on a thread other than the one that reads.
class RecordingObserver : public Ostrel::IFileStorageObserver {
public:
    void OnAddFiles(const std::vector<ioPath>& paths) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(Texts(paths));
    }
    // Returns a copy taken under the lock, so the caller can compare it while further deliveries
    // come in.
    std::vector<std::vector<std::string>> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::vector<std::string>> m_calls;
};

class FileStorageProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        controller = std::make_shared<Ostrel::IPCController>(managers.customization, managers.lookAndFeel,
            managers.links, nullptr, nullptr, App::CreateApplicationRegistryProvider(App::ParsingOptions {}));
        proxy = std::make_unique<FileStorageProxy>(controller, managers.customization, managers.lookAndFeel, nullptr);
        // Comes last, so that no call can arrive before there is a proxy to take it.
        StartOnOwnSocket(*controller, folder);
    }

    // Each element is one argument of the call. Several paths travel as a single argument joined
    // with semicolons, not as several elements.
    UniqueIPC::ClientResult Send(const UniqueIPC::Arguments& arguments)
    {
        return CallEndpoint(*controller, "OnAddFiles", arguments);
    }

    // Members are destroyed in reverse order: the proxy goes first, then this reference to the
    // controller, then the managers and the folder that were in use until then.
    QTemporaryDir folder;
    Managers managers;
    std::shared_ptr<Ostrel::IPCController> controller;
    std::unique_ptr<FileStorageProxy> proxy;
};

// The names here name no file: they are delivered as sent, and answered false (see below).
TEST_F(FileStorageProxyTest, FilesBeforeAnyObserverGoToTheFirstOneOnceAndThenTheListIsLive)
{
    ASSERT_TRUE(Send({ "/a.mp4;/b.mp4" }).answer.accepted);
    ASSERT_TRUE(Send({ "/c.mp4" }).answer.accepted);
    RecordingObserver first;
    RecordingObserver second;
    // The first observer gets what both earlier calls brought, merged into one delivery of 2 + 1 =
    // 3 paths. That empties the store, so the second observer gets nothing.
    proxy->AddObserver(&first);
    proxy->AddObserver(&second);
    EXPECT_EQ(first.Calls(), (std::vector<std::vector<std::string>> { { "/a.mp4", "/b.mp4", "/c.mp4" } }));
    EXPECT_TRUE(second.Calls().empty());

    ASSERT_TRUE(Send({ "/d.mp4" }).answer.accepted);
    EXPECT_EQ(first.Calls().size(), 2u);
    EXPECT_EQ(second.Calls(), (std::vector<std::vector<std::string>> { { "/d.mp4" } }));

    // With the list made and nobody on it, what arrives is dropped.
    proxy->RemoveObserver(&first);
    proxy->RemoveObserver(&second);
    ASSERT_TRUE(Send({ "/e.mp4" }).answer.accepted);
    proxy->AddObserver(&first);
    EXPECT_EQ(first.Calls().size(), 2u);
    // The proxy was given a plain pointer to a local object, which dies before the fixture's proxy
    // does, so it has to be taken off the list first.
    proxy->RemoveObserver(&first);
}

TEST_F(FileStorageProxyTest, ACallWithTwoTextsDeliversAnEmptyListAndAnswersFalse)
{
    RecordingObserver observer;
    proxy->AddObserver(&observer);
    // Two arguments split into an empty list, yet the observer is still called once, with no
    // paths. The call counts as accepted although its result is false: the two flags are
    // independent.
    const UniqueIPC::ClientResult result = Send({ "/a.mp4", "/b.mp4" });
    EXPECT_TRUE(result.answer.accepted);
    EXPECT_FALSE(result.answer.result);
    EXPECT_EQ(observer.Calls(), (std::vector<std::vector<std::string>> { {} }));
    proxy->RemoveObserver(&observer);
}

// What the caller hears: true only when every path it named goes to the list.
struct AnswerCase {
    const char* name;
    std::vector<const char*> pieces; // "clip", "notes", "folder", "missing" or "" (an empty piece)
    bool result;
};

// The base fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AddFilesAnswer : public FileStorageProxyTest, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(AddFilesAnswer, TrueOnlyWhenEveryNamedPathIsAdded)
{
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Media().Path(Zelmar::Test::Clip::Mp4H264Aac)), clip));
    // Has the suffix of a film but the content of a text, so an answer based on the name alone
    // would fail the NotMedia case.
    QFile notes(folder.filePath(QStringLiteral("notes.mp4")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Not a film, only a few words of text that happen to end in .mp4\n");
    // Flushes the text to disk before the proxy is asked about the file.
    notes.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("clips")));
    // The lookup uses at(), which throws on a word not listed here, so a misspelt case fails
    // instead of sending an empty path.
    const std::map<std::string, QString> named { { "clip", clip }, { "notes", notes.fileName() },
        { "folder", folder.filePath(QStringLiteral("clips")) }, { "missing", folder.filePath(QStringLiteral("gone.mp4")) },
        { "", QString() } };
    QStringList pieces;
    for (const char* piece : GetParam().pieces) {
        pieces.append(named.at(piece));
    }
    // Joining { "clip", "" } gives the clip's path with a trailing semicolon, and three empty
    // pieces give ";;". No observer is added, so the answer does not depend on anyone receiving
    // the files.
    const UniqueIPC::ClientResult result = Send({ pieces.join(QLatin1Char(';')).toStdString() });
    ASSERT_TRUE(result.answered) << result.error;
    EXPECT_TRUE(result.answer.accepted);
    EXPECT_EQ(result.answer.result, GetParam().result);
}

// Empty pieces are passed over when a real path is present, but a call with nothing except empty
// pieces is false. One missing path makes the whole answer false, even beside a good clip.
INSTANTIATE_TEST_SUITE_P(Paths, AddFilesAnswer,
    ::testing::Values(AnswerCase { "Clip", { "clip" }, true }, AnswerCase { "Folder", { "folder" }, true },
        AnswerCase { "ClipAndTrailingSeparator", { "clip", "" }, true },
        AnswerCase { "ClipAndFolder", { "clip", "folder" }, true }, AnswerCase { "NotMedia", { "notes" }, false },
        AnswerCase { "Missing", { "missing" }, false }, AnswerCase { "Empty", { "" }, false },
        AnswerCase { "OnlySeparators", { "", "", "" }, false },
        AnswerCase { "ClipAndMissing", { "clip", "missing" }, false }),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(FileStorageProxyTest, OutputsOfABatchReachThePeerThatAsksAndComeBackOnImport)
{
    EXPECT_FALSE(proxy->HasFiles());
    proxy->AddFiles({});
    EXPECT_FALSE(proxy->HasFiles());
    proxy->AddFiles({ ioPath("/out/a.mp4"), ioPath("/out/b.mkv") });
    EXPECT_TRUE(proxy->HasFiles());

    // The peer gets one value per stored path, in the order they were added, not a text joined
    // with semicolons.
    const UniqueIPC::ClientResult asked = CallEndpoint(*controller, "OnImportFromFileStorage", {});
    ASSERT_TRUE(asked.answered) << asked.error;
    EXPECT_EQ(asked.answer.values, (UniqueIPC::Arguments { "/out/a.mp4", "/out/b.mkv" }));

    RecordingObserver observer;
    proxy->AddObserver(&observer);
    proxy->RequestImport();
    // The import may finish after RequestImport returns, so events are processed until the
    // observer is called. The assertion also guards front() below against an empty list.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !observer.Calls().empty(); }));
    EXPECT_EQ(observer.Calls().front(), (std::vector<std::string> { "/out/a.mp4", "/out/b.mkv" }));
    proxy->RemoveObserver(&observer);
}

TEST_F(FileStorageProxyTest, ACallAfterTheProxyWentIsRefusedAndReachesNothing)
{
    RecordingObserver observer;
    proxy->AddObserver(&observer);
    // The controller and its endpoint keep running, so the peer still gets an answer, but one that
    // says the call was not accepted.
    proxy.reset();
    const UniqueIPC::ClientResult result = Send({ "/a.mp4" });
    ASSERT_TRUE(result.answered);
    EXPECT_FALSE(result.answer.accepted);
    EXPECT_TRUE(observer.Calls().empty());
}

TEST(FileStorageProxyMaking, NeedsAControllerWithAnEndpoint)
{
    Managers managers;
    EXPECT_THROW(FileStorageProxy(nullptr, nullptr, nullptr, nullptr), std::invalid_argument);
    // This controller exists but was built from nulls alone, so it is the missing endpoint, not a
    // null pointer, that makes the constructor throw.
    auto withoutEndpoint
        = std::make_shared<Ostrel::IPCController>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_THROW(FileStorageProxy(withoutEndpoint, nullptr, nullptr, nullptr), std::invalid_argument);
}

// ---- received files to the list ----------------------------------------------------------------

struct ReceivedCase {
    const char* name;
    std::vector<const char*> sent; // relative to the folder; "" stays empty, a leading "/" is absolute
    std::vector<const char*> added;
    bool needsUnreadableFile = false;
};

class ReceivedFiles : public ::testing::TestWithParam<ReceivedCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString clip = QString::fromStdString(Media().Path(Zelmar::Test::Clip::Mp4H264Aac));
        // The same clip under three names, so b.mkv holds the same bytes as a.mp4.
        for (const char* name : { "a.mp4", "b.mkv", "locked.mp4" }) {
            ASSERT_TRUE(QFile::copy(clip, folder.filePath(QString::fromUtf8(name))));
        }
        QFile notes(folder.filePath(QStringLiteral("notes.mp4")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("only text\n");
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("clips")));
        // Done after the copy: the owner may write the file but no longer read it.
        QFile::setPermissions(folder.filePath(QStringLiteral("locked.mp4")), QFileDevice::WriteOwner);
    }

    // QTemporaryDir::filePath would turn an empty name into the folder itself, which is an
    // acceptable path, and would reject an absolute one. Both therefore bypass it.
    QString Path(const char* name) const
    {
        const QString text = QString::fromUtf8(name);
        return text.isEmpty() || text.startsWith(QLatin1Char('/')) ? text : folder.filePath(text);
    }

    QTemporaryDir folder;
};

TEST_P(ReceivedFiles, OnlyReadableMediaFilesAndFoldersGoToTheList)
{
    // Root can read a file whatever its permission bits say, so the unreadable case would prove
    // nothing there and is run again as an ordinary user.
    if (GetParam().needsUnreadableFile && Zelmar::Test::RunningAsRoot()) {
        return Zelmar::Test::RunThisTestAsUnprivilegedUser();
    }
    std::vector<QStringList> added;
    // The list has no lock, so the test relies on the callback running on this thread while events
    // are processed.
    Ostrel::ReceivedFilesAdder adder([&added](const QStringList& paths) { added.push_back(paths); });
    std::vector<ioPath> sent;
    for (const char* name : GetParam().sent) {
        sent.emplace_back(Path(name).toStdString());
    }
    // From another thread, as the endpoint calls it.
    std::thread ipc([&] { adder.OnAddFiles(sent); });
    ipc.join();
    // With nothing expected there is no event to wait for, so the short limit is spent in full.
    // Otherwise the long limit is only an upper bound and waiting stops at the first callback.
    ProcessEventsUntil([&] { return !added.empty(); }, GetParam().added.empty() ? 100 : 5000);
    if (GetParam().added.empty()) {
        EXPECT_TRUE(added.empty());
        return;
    }
    QStringList expected;
    for (const char* name : GetParam().added) {
        expected << Path(name);
    }
    // One call gives one batch, with the accepted paths in the order they were sent.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added.front(), expected);
}

// When no path survives, the callback is not called at all, rather than called with an empty list.
// /dev/null can be opened but is not a regular file, so it is dropped.
INSTANTIATE_TEST_SUITE_P(Paths, ReceivedFiles,
    ::testing::Values(ReceivedCase { "FilesAndFolder", { "a.mp4", "clips", "b.mkv" }, { "a.mp4", "clips", "b.mkv" } },
        ReceivedCase { "MissingAndEmptyDropped", { "", "gone.mp4", "a.mp4", "" }, { "a.mp4" } },
        ReceivedCase { "UnreadableDropped", { "locked.mp4", "b.mkv" }, { "b.mkv" }, true },
        ReceivedCase { "DeviceIsNoFile", { "/dev/null" }, {} },
        ReceivedCase { "TextIsNoMedia", { "notes.mp4", "a.mp4" }, { "a.mp4" } },
        ReceivedCase { "RepeatsOnce", { "a.mp4", "a.mp4" }, { "a.mp4" } },
        ReceivedCase { "NothingLeftIsIgnored", { "gone.mp4", "" }, {} }, ReceivedCase { "EmptyList", {}, {} }),
    [](const ::testing::TestParamInfo<ReceivedCase>& info) { return std::string(info.param.name); });

TEST(ReceivedFilesAdder, FilesStillQueuedWhenItGoesAreNotAdded)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("a.mp4"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Media().Path(Zelmar::Test::Clip::Mp4H264Aac)), file));
    int calls = 0;
    auto adder = std::make_unique<Ostrel::ReceivedFilesAdder>([&calls](const QStringList&) { ++calls; });
    adder->OnAddFiles({ ioPath(file.toStdString()) });
    // No events are processed between the call and this line, so a result that is already queued
    // has not been delivered yet.
    adder.reset();
    // The check of the paths ends too, whether before or after the adder went, and still adds
    // nothing (nor does it outlive the test and its folder).
    QThreadPool::globalInstance()->waitForDone();
    // Gives anything still queued its chance to run; without it the count would stay 0 for lack of
    // an event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

// What a peer sends decides how much the program logs: a flood of paths that are no files must
// not become a flood of lines.
class WarningLines : public google::LogSink {
public:
    // glog keeps the bare pointer in a process-wide list, so the destructor must take it out
    // again.
    WarningLines() { google::AddLogSink(this); }
    ~WarningLines() override { google::RemoveLogSink(this); }
    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
        const char* message, size_t length) override
    {
        if (severity >= google::GLOG_WARNING) {
            std::lock_guard<std::mutex> lock(mutex);
            // The length is passed on because glog does not promise a terminating null.
            lines.emplace_back(message, length);
        }
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// How much is logged depends on how many calls came before in the process.
TEST(ReceivedFilesAdderDeathTest, APeerFloodingWithPathsThatAreNoFilesLogsLittle)
{
    Zelmar::Test::ExpectInFreshProcess([] {
        QTemporaryDir folder;
        std::vector<ioPath> missing;
        for (int i = 0; i < 5000; ++i) {
            missing.emplace_back(folder.filePath(QStringLiteral("gone %1.mp4").arg(i)).toStdString());
        }
        WarningLines log;
        // Called directly on this thread, so its log lines are complete when it returns.
        EXPECT_TRUE(Ostrel::ReceivedFilesAdder::AcceptablePaths(missing).isEmpty());
        EXPECT_EQ(log.lines.size(), 1u) << "one call, one line";
        EXPECT_THAT(log.lines, ::testing::Contains(::testing::HasSubstr("5000 of 5000")));

        const std::vector<ioPath> few(missing.begin(), missing.begin() + 10);
        // 1000 calls of 10 paths turn down 10,000 paths. The limit below includes the line logged
        // earlier, which leaves room for at most 38 new ones.
        for (int call = 0; call < 1000; ++call) {
            Ostrel::ReceivedFilesAdder::AcceptablePaths(few);
        }
        EXPECT_LT(log.lines.size(), 40u) << "a thousand calls are not a thousand lines";
    });
}

} // namespace
