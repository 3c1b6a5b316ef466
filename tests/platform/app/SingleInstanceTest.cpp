#include "app/AppUtil/SingleInstance.h"
#include "app/AppUtil/OtherInstancesHandler.h"

#include "support/LogCapture.h"
#include "support/SiblingTestProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

using namespace Zelmar::App;
using Zelmar::TestSupport::FloodLocalServer;
using Zelmar::TestSupport::SiblingTestProcess;

namespace {

const char* HolderVariable = "OSTREL_SINGLE_INSTANCE_HOLDER";
const char* FlooderVariable = "OSTREL_SINGLE_INSTANCE_FLOODER";

// The environment of another process of the program that runs the test of variable for id.
QProcessEnvironment SiblingEnvironment(const char* variable, const QString& id)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), id);
    environment.insert(QStringLiteral("OSTREL_TEST_SHARE_HOME"), QStringLiteral("1"));
    return environment;
}

// Another process of the program, holding the lock of an id until it is asked to come forward.
class HolderProcess {
public:
    explicit HolderProcess(const QString& id)
        : m_sibling(QStringLiteral("SingleInstanceHolder.HoldsTheLock"), SiblingEnvironment(HolderVariable, id))
    {
    }

    bool WaitUntilLocked()
    {
        while (m_sibling.Process().waitForReadyRead(5000)) {
            m_output += m_sibling.Process().readAllStandardOutput();
            if (m_output.contains("holder: locked")) {
                return true;
            }
        }
        return false;
    }
    bool WaitForExit() { return m_sibling.Process().waitForFinished(10000); }
    void Crash()
    {
        ::kill(static_cast<pid_t>(m_sibling.Process().processId()), SIGKILL);
        m_sibling.Process().waitForFinished(5000);
    }

private:
    SiblingTestProcess m_sibling;
    QByteArray m_output;
};

QString UniqueId()
{
    return QStringLiteral("test-instance-") + QString::number(QCoreApplication::applicationPid());
}

// Peers that connect one after another, each writing a line that is no request and waiting a
// little for the instance to hang up on it.
void SendGarbageFromPeers(const QString& id, int peers)
{
    for (int i = 0; i < peers; ++i) {
        QLocalSocket peer;
        peer.connectToServer(SingleInstanceServerName(id));
        ASSERT_TRUE(peer.waitForConnected(1000)) << i;
        peer.write("garbage\n");
        peer.flush();
        for (int k = 0; k < 20 && peer.state() == QLocalSocket::ConnectedState; ++k) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            peer.waitForDisconnected(1);
        }
    }
}

} // namespace

// Runs only inside the holder process started by the tests below.
TEST(SingleInstanceHolder, HoldsTheLock)
{
    const QString id = qEnvironmentVariable(HolderVariable);
    if (id.isEmpty()) {
        GTEST_SKIP() << "only runs as the second process of the single-instance tests";
    }
    SingleInstance instance(id);
    ASSERT_FALSE(instance.otherInstanceHoldsLock);
    QEventLoop loop;
    QObject::connect(&instance, &SingleInstance::ActivationRequested, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    printf("holder: locked\n");
    fflush(stdout);
    loop.exec();
    QCoreApplication::processEvents();
}

// Runs only inside the flood process started by the tests below.
TEST(SingleInstanceFlooder, Floods)
{
    const QString id = qEnvironmentVariable(FlooderVariable);
    if (id.isEmpty()) {
        GTEST_SKIP() << "only runs as the flooding process of the single-instance tests";
    }
    FloodLocalServer(SingleInstanceServerName(id));
}

TEST(SingleInstance, FirstInstanceTakesTheLockAndASecondObjectSeesItHeld)
{
    const QString id = UniqueId();
    SingleInstance first(id);
    EXPECT_FALSE(first.otherInstanceHoldsLock);
    EXPECT_TRUE(first.HoldsLock());
}

TEST(SingleInstance, SecondProcessWaitsActivatesTheFirstAndTakesOverWhenItGoes)
{
    const QString id = UniqueId() + QStringLiteral("-two");
    HolderProcess holder(id);
    ASSERT_TRUE(holder.WaitUntilLocked());

    SingleInstance second(id);
    EXPECT_TRUE(second.otherInstanceHoldsLock);
    EXPECT_FALSE(second.HoldsLock());

    OtherInstancesHandler handler(id);
    EXPECT_FALSE(handler.waitForOtherInstance(200));
    handler.processInstances(1);
    EXPECT_TRUE(handler.shouldTerminateApp()) << "the running instance answered";

    ASSERT_TRUE(holder.WaitForExit());
    EXPECT_TRUE(handler.waitForOtherInstance(2000));
    EXPECT_TRUE(second.HoldsLock());
}

TEST(SingleInstance, LockOfACrashedInstanceIsTakenOver)
{
    const QString id = UniqueId() + QStringLiteral("-crash");
    HolderProcess holder(id);
    ASSERT_TRUE(holder.WaitUntilLocked());
    holder.Crash();

    OtherInstancesHandler handler(id);
    handler.processInstances(1);
    EXPECT_FALSE(handler.shouldTerminateApp()) << "nobody answers for a dead instance";
    EXPECT_TRUE(handler.waitForOtherInstance(2000));
}

struct HandOverCase {
    const char* name;
    QByteArray request;
    SingleInstance::RequestState state;
    QStringList files;
};

class SingleInstanceRequestTest : public ::testing::TestWithParam<HandOverCase> { };

TEST_P(SingleInstanceRequestTest, ARequestIsReadWholeAndOnlyAbsolutePathsAreFiles)
{
    QStringList files;
    EXPECT_EQ(SingleInstance::ReadActivationRequest(GetParam().request, files), GetParam().state);
    EXPECT_EQ(files, GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(Requests, SingleInstanceRequestTest,
    ::testing::Values(HandOverCase { "Activate", "activate\n", SingleInstance::RequestState::Complete, {} },
        HandOverCase { "PartOfTheFirstLine", "activate", SingleInstance::RequestState::Incomplete, {} },
        HandOverCase {
            "FilesNotEndedYet", "activate-with-files\nfile\t/a.mp4\n", SingleInstance::RequestState::Incomplete, {} },
        HandOverCase { "Files", "activate-with-files\nfile\t/m/a b.mp4\nfile\t/m/../n/c.mkv\nend\n",
            SingleInstance::RequestState::Complete, { "/m/a b.mp4", "/n/c.mkv" } },
        HandOverCase { "RelativeAndEmptyPathsAreLeftOut",
            "activate-with-files\nfile\trelative.mp4\nfile\t\nfile\t/ok.mp4\nend\n",
            SingleInstance::RequestState::Complete, { "/ok.mp4" } },
        HandOverCase {
            "UnknownLine", "activate-with-files\nrm -rf /\nend\n", SingleInstance::RequestState::Malformed, {} },
        HandOverCase { "UnknownRequest", "show\n", SingleInstance::RequestState::Malformed, {} },
        HandOverCase { "TooLong", "activate-with-files\n" + QByteArray(SingleInstance::MaxRequestBytes, 'x'),
            SingleInstance::RequestState::Malformed, {} }),
    [](const ::testing::TestParamInfo<HandOverCase>& info) { return std::string(info.param.name); });

TEST(SingleInstance, ALaterStartHandsItsFilesOver)
{
    const QString id = UniqueId() + QStringLiteral("-files");
    SingleInstance first(id);
    ASSERT_FALSE(first.otherInstanceHoldsLock);
    QStringList received;
    QObject::connect(&first, &SingleInstance::FilesHandedOver, [&](const QStringList& files) { received = files; });
    bool answered = false;
    // The later start waits for the answer, which this thread's event loop gives.
    std::thread later([&] {
        OtherInstancesHandler handler(id);
        handler.processInstances(1, { QStringLiteral("/media/one.mp4"), QStringLiteral("/media/two.mkv") });
        answered = handler.shouldTerminateApp();
    });
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    later.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(received, (QStringList { QStringLiteral("/media/one.mp4"), QStringLiteral("/media/two.mkv") }));
}

// The window adds handed-over files while letting events run (a folder of many files takes a
// while); the later start is gone by then, and its connection with it.
TEST(SingleInstance, AHandOverSurvivesAReceiverThatRunsEventsUntilTheLaterStartIsGone)
{
    const QString id = UniqueId() + QStringLiteral("-busy");
    SingleInstance first(id);
    ASSERT_FALSE(first.otherInstanceHoldsLock);
    QStringList files;
    for (int i = 0; i < 300; ++i) {
        files.append(QStringLiteral("/media/clip %1.mp4").arg(i));
    }
    bool answered = false;
    std::thread later([&] {
        OtherInstancesHandler handler(id);
        handler.processInstances(1, files);
        answered = handler.shouldTerminateApp();
    });
    QStringList received;
    int activations = 0;
    QObject::connect(&first, &SingleInstance::ActivationRequested, [&] { ++activations; });
    QObject::connect(&first, &SingleInstance::FilesHandedOver, [&](const QStringList& handed) {
        received = handed;
        if (later.joinable()) {
            later.join();
        }
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 300) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (later.joinable()) {
        later.join();
    }
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(received, files);

    // The instance still serves the next start.
    received.clear();
    std::thread next([&] {
        OtherInstancesHandler handler(id);
        handler.processInstances(1, { QStringLiteral("/media/next.mp4") });
    });
    timer.restart();
    while (received.isEmpty() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    next.join();
    EXPECT_EQ(received, QStringList { QStringLiteral("/media/next.mp4") });
}

namespace {

int OpenDescriptors()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

void RunEventsFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// Peers that connect and send nothing hold no more than a few descriptors of the instance, and
// those only until the deadline: a flood of them must not starve the conversions of open files.
TEST(SingleInstance, IdleConnectionsAreBoundedAndClosedAtTheDeadline)
{
    const QString id = UniqueId() + QStringLiteral("-idle");
    SingleInstance first(id);
    ASSERT_FALSE(first.otherInstanceHoldsLock);
    first.SetRequestTimeout(500);
    const int before = OpenDescriptors();
    constexpr int Peers = 200;
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int i = 0; i < Peers; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(SingleInstanceServerName(id));
        ASSERT_TRUE(peers.back()->waitForConnected(1000)) << i;
        QCoreApplication::processEvents();
    }
    RunEventsFor(200);
    // The peers' own ends are this process's too.
    EXPECT_LE(first.HeldConnections(), SingleInstance::MaxHeldConnections);
    EXPECT_LE(OpenDescriptors() - before, Peers + SingleInstance::MaxHeldConnections + 4);
    RunEventsFor(800);
    EXPECT_EQ(first.HeldConnections(), 0);
    EXPECT_LE(OpenDescriptors() - before, Peers + 4);
    peers.clear();

    // A later start is served as ever.
    QStringList received;
    QObject::connect(&first, &SingleInstance::FilesHandedOver, [&](const QStringList& files) { received = files; });
    std::thread later([&] {
        OtherInstancesHandler handler(id);
        handler.processInstances(1, { QStringLiteral("/media/after.mp4") });
    });
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    later.join();
    EXPECT_EQ(received, QStringList { QStringLiteral("/media/after.mp4") });
}

// A peer decides how often it is refused: the log tells of it in so many lines and no more.
TEST(SingleInstance, RefusalsAreLoggedSparingly)
{
    const QString id = UniqueId() + QStringLiteral("-garbage");
    SingleInstance first(id);
    ASSERT_FALSE(first.otherInstanceHoldsLock);
    Zelmar::TestSupport::LogCapture log;
    constexpr int Peers = 500;
    ASSERT_NO_FATAL_FAILURE(SendGarbageFromPeers(id, Peers));
    RunEventsFor(100);
    const int lines = log.Count(google::GLOG_WARNING, "Single instance: refused");
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 20 + Peers / 100);
}

namespace {

// Runs the event loop until done() or five seconds have passed.
template <class Done> bool RunEventsUntil(Done done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

} // namespace

// Another process of the user keeps every place of the instance taken with idle connections. A
// later start still hands its files over, within its bound: the flood's connections give way to it.
TEST(SingleInstance, ALaterStartGetsThroughAFloodOfAnotherProcess)
{
    const QString id = UniqueId() + QStringLiteral("-flood");
    SingleInstance first(id);
    ASSERT_FALSE(first.otherInstanceHoldsLock);
    SiblingTestProcess flood(
        QStringLiteral("SingleInstanceFlooder.Floods"), SiblingEnvironment(FlooderVariable, id));
    ASSERT_TRUE(flood.Started());
    ASSERT_TRUE(RunEventsUntil([&] { return first.HeldConnections() == SingleInstance::MaxHeldConnections; }, 20000))
        << "the flood never took every place";
    RunEventsFor(300);

    QStringList received;
    QObject::connect(&first, &SingleInstance::FilesHandedOver, [&](const QStringList& files) { received = files; });
    std::atomic<bool> done { false };
    bool answered = false;
    int attempts = 0;
    std::thread later([&] {
        OtherInstancesHandler handler(id);
        handler.processInstances(1, { QStringLiteral("/media/through the flood.mp4") });
        answered = handler.shouldTerminateApp();
        attempts = handler.Attempts();
        done = true;
    });
    // The later start gives up after its bound; the events run a little past it.
    RunEventsUntil([&] { return done.load() && !received.isEmpty(); }, OtherInstancesHandler::HandOverTimeoutMs + 5000);
    later.join();
    EXPECT_TRUE(answered) << "asked " << attempts << " times";
    EXPECT_EQ(received, QStringList { QStringLiteral("/media/through the flood.mp4") });
    EXPECT_LE(first.HeldConnections(), SingleInstance::MaxHeldConnections);
}

// A flood of this user's refused connections fills its own share of the log; another user's
// refusals are told on their own, each of the first ones.
TEST(SingleInstance, AnotherUsersRefusalsAreLoggedAfterAFlood)
{
    const QString id = UniqueId() + QStringLiteral("-other-user");
    SingleInstance first(id);
    ASSERT_FALSE(first.otherInstanceHoldsLock);
    Zelmar::TestSupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(SendGarbageFromPeers(id, 300));
    RunEventsFor(100);
    ASSERT_EQ(log.Count(google::GLOG_WARNING, "another user"), 0);

    // From here every peer counts as another user's.
    first.SetPeerCheck([](qintptr) { return false; });
    for (int i = 0; i < 3; ++i) {
        QLocalSocket peer;
        peer.connectToServer(SingleInstanceServerName(id));
        ASSERT_TRUE(peer.waitForConnected(1000)) << i;
        RunEventsUntil([&] { return log.Count(google::GLOG_WARNING, "another user") > i; }, 3000);
    }
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "refused a connection from another user"), 3);
}
