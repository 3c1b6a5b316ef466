#include "ipc/IpcProtocol/IPCBaseProtocol.h"
#include "ipc/IpcProtocol/IpcClient.h"
#include "ipc/IpcProtocol/IpcFrame.h"
#include "ipc/IpcUtil/IpcPaths.h"
#include "support/LogCapture.h"
#include "support/SiblingTestProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include <unistd.h>

using namespace Zelmar;
using namespace Zelmar::UniqueIPC;

namespace {

const ApiVersion Version(1, 0, 0, 0);
constexpr int Timeout = 5000;

// An endpoint on a socket of its own, with an echoing and a counting command.
class IpcEndpointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_protocol = std::make_unique<App::IPCBaseProtocol>(QStringLiteral("test"), Version);
        m_protocol->SetServerName(m_folder.filePath(QStringLiteral("endpoint.socket")));
        m_protocol->SetFrameTimeout(300);
        auto storage = m_protocol->GetInvokerStorage();
        storage->Insert({ Version, "Echo" },
            std::make_shared<ValueInvoker>(storage->generateUUID(), [](const Arguments& arguments, Arguments& values) {
                values = arguments;
                return true;
            }));
        storage->Insert(
            { Version, "Count" }, std::make_shared<Invoker>(storage->generateUUID(), [this](const Arguments&) {
                ++m_calls;
                return false;
            }));
    }

    void Start()
    {
        m_protocol->StartCommunication();
        ASSERT_TRUE(m_protocol->IsCommunicating());
    }

    QString Name() const { return m_protocol->GetServerName(); }

    ClientResult Echo(const std::string& text)
    {
        return IpcClient::Call(Name(), { Version, "Echo", { text } }, Timeout);
    }

    void ExpectStillAnswering()
    {
        const ClientResult result = Echo("still here");
        ASSERT_TRUE(result.answered) << result.error;
        EXPECT_TRUE(result.answer.accepted) << result.answer.error;
        EXPECT_EQ(result.answer.values, Arguments { "still here" });
    }

    QTemporaryDir m_folder;
    std::unique_ptr<App::IPCBaseProtocol> m_protocol;
    std::atomic<int> m_calls { 0 };
};

TEST_F(IpcEndpointTest, AnswersACallWithTheHandlersResultAndValues)
{
    Start();
    const ClientResult echo = Echo("/tmp/a.mp4;/tmp/b.mp4");
    ASSERT_TRUE(echo.answered) << echo.error;
    EXPECT_TRUE(echo.answer.accepted);
    EXPECT_TRUE(echo.answer.result);
    EXPECT_EQ(echo.answer.values, Arguments { "/tmp/a.mp4;/tmp/b.mp4" });

    const ClientResult count = IpcClient::Call(Name(), { Version, "Count", {} }, Timeout);
    ASSERT_TRUE(count.answered);
    EXPECT_TRUE(count.answer.accepted);
    EXPECT_FALSE(count.answer.result);
    EXPECT_EQ(m_calls, 1);
}

TEST_F(IpcEndpointTest, SocketIsOnlyTheUsersToOpen)
{
    Start();
    const QFileInfo socket(Name());
    ASSERT_TRUE(socket.exists());
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
    const QFileInfo runtime(IpcRuntimeFolder());
    EXPECT_EQ(runtime.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther), 0);
}

TEST_F(IpcEndpointTest, SecondEndpointOnALiveSocketFailsAndAStaleSocketIsTakenOver)
{
    Start();
    App::IPCBaseProtocol second(QStringLiteral("test"), Version);
    second.SetServerName(Name());
    EXPECT_THROW(second.StartCommunication(), std::runtime_error);
    ExpectStillAnswering();

    // A run that died leaves its socket file: the next start must not be locked out by it.
    m_protocol->StopCommunication();
    QFile stale(Name());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    App::IPCBaseProtocol third(QStringLiteral("test"), Version);
    third.SetServerName(Name());
    third.GetInvokerStorage()->Insert(
        { Version, "Echo" }, std::make_shared<Invoker>("id", [](const Arguments&) { return true; }));
    ASSERT_NO_THROW(third.StartCommunication());
    EXPECT_TRUE(IpcClient::Call(Name(), { Version, "Echo", {} }, Timeout).answer.accepted);
}

struct RefusedCall {
    const char* name;
    CallFrame call;
    const char* reason;
};

class IpcRefusedCall : public IpcEndpointTest, public ::testing::WithParamInterface<RefusedCall> { };

TEST_P(IpcRefusedCall, IsAnsweredWithAnErrorAndRunsNothing)
{
    Start();
    const ClientResult result = IpcClient::Call(Name(), GetParam().call, Timeout);
    ASSERT_TRUE(result.answered) << result.error;
    EXPECT_FALSE(result.answer.accepted);
    EXPECT_NE(result.answer.error.find(GetParam().reason), std::string::npos) << result.answer.error;
    EXPECT_EQ(m_calls, 0);
    ExpectStillAnswering();
}

INSTANTIATE_TEST_SUITE_P(Calls, IpcRefusedCall,
    ::testing::Values(RefusedCall { "UnknownCommand", { Version, "OnFormatDisk", {} }, "unknown command" },
        RefusedCall { "WrongApiVersion", { ApiVersion(2, 0, 0, 0), "Count", {} }, "not offered for API version" },
        RefusedCall { "VersionTextDiffers", { ApiVersion(1, 0, 0, 0, "beta"), "Count", {} }, "not offered" },
        RefusedCall { "CommandCaseDiffers", { Version, "count", {} }, "unknown command" }),
    [](const ::testing::TestParamInfo<RefusedCall>& info) { return std::string(info.param.name); });

void PutU32At(QByteArray& bytes, int offset, quint32 value)
{
    bytes[offset] = static_cast<char>(value >> 24);
    bytes[offset + 1] = static_cast<char>(value >> 16);
    bytes[offset + 2] = static_cast<char>(value >> 8);
    bytes[offset + 3] = static_cast<char>(value);
}

struct RawFrame {
    const char* name;
    QByteArray (*make)();
    const char* reason;
};

QByteArray CountCall()
{
    return EncodeCall({ Version, "Count", { "a" } });
}

class IpcRawFrame : public IpcEndpointTest, public ::testing::WithParamInterface<RawFrame> { };

TEST_P(IpcRawFrame, IsRefusedAndTheEndpointGoesOn)
{
    Start();
    QElapsedTimer clock;
    clock.start();
    const ClientResult result = IpcClient::Exchange(Name(), GetParam().make(), Timeout);
    ASSERT_TRUE(result.answered) << result.error;
    EXPECT_FALSE(result.answer.accepted);
    EXPECT_NE(result.answer.error.find(GetParam().reason), std::string::npos) << result.answer.error;
    EXPECT_LT(clock.elapsed(), Timeout);
    EXPECT_EQ(m_calls, 0);
    ExpectStillAnswering();
}

INSTANTIATE_TEST_SUITE_P(Frames, IpcRawFrame,
    ::testing::Values(RawFrame { "Garbage", [] { return QByteArray("GET / HTTP/1.1\r\n\r\n"); }, "not a frame" },
        RawFrame { "OversizedLength",
            [] {
                QByteArray b = CountCall();
                PutU32At(b, 4, 0x7fffffff);
                return b;
            },
            "over the limit" },
        RawFrame { "BadFormatVersion",
            [] {
                QByteArray b = CountCall();
                b[8] = 9;
                return b;
            },
            "unsupported frame version" },
        RawFrame { "ArgumentOfAnotherType",
            [] {
                QByteArray b = CountCall();
                b[b.size() - 6] = 7;
                return b;
            },
            "not a text" },
        // The peer stops in the middle of a frame and waits: the endpoint gives up on it.
        RawFrame { "CutMidFrame", [] { return CountCall().left(20); }, "timed out" },
        RawFrame { "HeaderOnly", [] { return CountCall().left(8); }, "timed out" }),
    [](const ::testing::TestParamInfo<RawFrame>& info) { return std::string(info.param.name); });

// A peer decides how often it is refused: a minute of garbage connections once added tens of
// megabytes to the log. The refusals are told in so many lines and no more.
TEST_F(IpcEndpointTest, RefusalsAreLoggedSparingly)
{
    Start();
    TestSupport::LogCapture log;
    constexpr int Peers = 500;
    for (int i = 0; i < Peers; ++i) {
        const ClientResult result = IpcClient::Exchange(Name(), QByteArray("GET / HTTP/1.1\r\n\r\n"), Timeout);
        ASSERT_TRUE(result.answered) << i << ": " << result.error;
        ASSERT_FALSE(result.answer.accepted);
    }
    const int lines = log.Count(google::GLOG_WARNING, "IPC: refused");
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 20 + Peers / 100);
    ExpectStillAnswering();
}

TEST_F(IpcEndpointTest, SeveralCallsOnOneConnectionAreAnsweredInOrder)
{
    Start();
    QByteArray both = EncodeCall({ Version, "Echo", { "one" } }) + EncodeCall({ Version, "Echo", { "two" } });
    QLocalSocket socket;
    socket.connectToServer(Name());
    ASSERT_TRUE(socket.waitForConnected(Timeout));
    socket.write(both);
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::string> answers;
    while (answers.size() < 2 && clock.elapsed() < Timeout) {
        socket.waitForReadyRead(100);
        received += socket.readAll();
        FrameCheck header = CheckFrameHeader(received);
        while (header.status == FrameStatus::Complete) {
            AnswerFrame answer;
            ASSERT_EQ(DecodeAnswer(received.left(header.frameSize), answer).status, FrameStatus::Complete);
            answers.push_back(answer.values.at(0));
            received.remove(0, header.frameSize);
            header = CheckFrameHeader(received);
        }
    }
    EXPECT_EQ(answers, (std::vector<std::string> { "one", "two" }));
}

TEST_F(IpcEndpointTest, SilentClientDoesNotHoldUpOthers)
{
    // The silent peer would be given up on only after a minute: another peer answered well
    // within its own time limit was not kept waiting behind it.
    m_protocol->SetFrameTimeout(60000);
    Start();
    QLocalSocket silent;
    silent.connectToServer(Name());
    ASSERT_TRUE(silent.waitForConnected(Timeout));
    silent.write(CountCall().left(12));
    silent.flush();
    ExpectStillAnswering();
    EXPECT_EQ(silent.state(), QLocalSocket::ConnectedState);
}

TEST_F(IpcEndpointTest, ConnectionOfAnotherUserIsRefusedBeforeAnythingIsRead)
{
    // The peer's credentials are the real ones; only the user this process is compared with is
    // made to differ, as if the peer ran as someone else.
    std::atomic<int> checked { 0 };
    m_protocol->SetPeerCheck([&checked](qintptr descriptor) {
        ++checked;
        const std::optional<uid_t> uid = PeerUserId(descriptor);
        return uid && *uid == getuid() + 1;
    });
    Start();
    const ClientResult result = IpcClient::Call(Name(), { Version, "Count", {} }, Timeout);
    EXPECT_FALSE(result.answered);
    EXPECT_EQ(m_calls, 0);
    EXPECT_GE(checked, 1);
}

TEST_F(IpcEndpointTest, PeerCredentialsAreThoseOfThisUser)
{
    std::atomic<int> seenUid { -1 };
    m_protocol->SetPeerCheck([&seenUid](qintptr descriptor) {
        const std::optional<uid_t> uid = PeerUserId(descriptor);
        seenUid = uid ? static_cast<int>(*uid) : -2;
        return uid.has_value();
    });
    Start();
    ExpectStillAnswering();
    EXPECT_EQ(seenUid, static_cast<int>(getuid()));
    EXPECT_FALSE(PeerUserId(-1).has_value());
}

TEST_F(IpcEndpointTest, StopWithAClientMidMessageEndsPromptlyAndHandlesNothingMore)
{
    m_protocol->SetFrameTimeout(60000);
    Start();
    QLocalSocket halfway;
    halfway.connectToServer(Name());
    ASSERT_TRUE(halfway.waitForConnected(Timeout));
    const QByteArray call = CountCall();
    halfway.write(call.left(call.size() / 2));
    ASSERT_TRUE(halfway.waitForBytesWritten(Timeout));

    QElapsedTimer clock;
    clock.start();
    m_protocol->StopCommunication();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(m_protocol->IsCommunicating());

    // The rest of the frame finds nobody to run it.
    halfway.write(call.mid(call.size() / 2));
    halfway.waitForBytesWritten(500);
    halfway.waitForDisconnected(2000);
    EXPECT_EQ(m_calls, 0);
    EXPECT_FALSE(IpcClient::Call(Name(), { Version, "Count", {} }, 500).answered);
    EXPECT_EQ(m_calls, 0);
}

TEST_F(IpcEndpointTest, ClosedStorageRefusesWhileTheSocketStillListens)
{
    Start();
    m_protocol->GetInvokerStorage()->Close();
    const ClientResult result = IpcClient::Call(Name(), { Version, "Count", {} }, Timeout);
    ASSERT_TRUE(result.answered);
    EXPECT_FALSE(result.answer.accepted);
    EXPECT_NE(result.answer.error.find("shutting down"), std::string::npos);
    EXPECT_EQ(m_calls, 0);
}

// Frames bent from valid calls, and plain noise, thrown at the endpoint: it must neither crash nor
// stop answering. Most are sent and dropped at once (a peer that hangs up mid-way), every tenth
// waits for its answer, and every hundredth is a valid call that must be answered.
TEST_F(IpcEndpointTest, SurvivesTenThousandRandomFrames)
{
    // Cut frames are given up on quickly, or the run would mostly wait.
    m_protocol->SetFrameTimeout(20);
    Start();
    std::mt19937 random(20261227);
    const QByteArray valid = EncodeCall({ Version, "Echo", { "/tmp/a.mp4;/tmp/b.mp4" } });
    int answeredValid = 0;
    for (int i = 0; i < 10000; ++i) {
        QByteArray frame;
        switch (random() % 4) {
        case 0: { // flipped bytes
            frame = valid;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < flips; ++k) {
                frame[static_cast<int>(random() % frame.size())] = static_cast<char>(random());
            }
            break;
        }
        case 1: // cut short or grown
            frame = valid.left(static_cast<int>(random() % valid.size()));
            if (random() % 2) {
                frame += QByteArray(static_cast<int>(random() % 64), static_cast<char>(random()));
            }
            break;
        case 2: { // a valid header over random bytes
            frame = QByteArray(static_cast<int>(random() % 200), '\0');
            for (char& byte : frame) {
                byte = static_cast<char>(random());
            }
            QByteArray header("MOIP\0\0\0\0", 8);
            PutU32At(header, 4, static_cast<quint32>(frame.size()));
            frame.prepend(header);
            break;
        }
        default: // noise
            frame = QByteArray(static_cast<int>(1 + random() % 100), '\0');
            for (char& byte : frame) {
                byte = static_cast<char>(random());
            }
        }
        if (i % 100 == 99) {
            // The short deadline runs from the connection: on a loaded machine the endpoint may
            // come to read even a whole frame only after it. That refusal says nothing of the
            // frames before; any other does.
            ClientResult result;
            for (int attempt = 0; attempt < 5; ++attempt) {
                result = IpcClient::Exchange(Name(), valid, Timeout);
                if (!result.answered || result.answer.error != "incomplete frame, timed out") {
                    break;
                }
            }
            ASSERT_TRUE(result.answered) << "after " << i << " frames: " << result.error;
            ASSERT_TRUE(result.answer.accepted) << "after " << i << " frames: " << result.answer.error;
            ++answeredValid;
        } else if (i % 10 == 0) {
            IpcClient::Exchange(Name(), frame, 200);
        } else {
            QLocalSocket socket;
            socket.connectToServer(Name());
            ASSERT_TRUE(socket.waitForConnected(Timeout)) << "after " << i << " frames";
            socket.write(frame);
            socket.waitForBytesWritten(100);
            socket.abort();
        }
    }
    EXPECT_EQ(answeredValid, 100);
    ExpectStillAnswering();
}

} // namespace

namespace {

const char* const FlooderVariable = "OSTREL_IPC_FLOODER";

// Another process of the user that opens connections back to back and holds them idle.
QProcessEnvironment FlooderEnvironment(const QString& socket)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FlooderVariable), socket);
    return environment;
}

} // namespace

// Runs only as the flooding process of the test below.
TEST(IpcFlooder, Floods)
{
    const QString socketName = qEnvironmentVariable(FlooderVariable);
    if (socketName.isEmpty()) {
        GTEST_SKIP() << "only runs as the flooding process of the endpoint tests";
    }
    TestSupport::FloodLocalServer(socketName);
}

// Another process keeps every place of the endpoint taken with idle connections: a call of
// another program still gets its answer, for the flood's connections give way to it.
TEST_F(IpcEndpointTest, ACallGetsThroughAFloodOfAnotherProcess)
{
    m_protocol->SetFrameTimeout(60000);
    Start();
    TestSupport::LogCapture log;
    TestSupport::SiblingTestProcess flood(QStringLiteral("IpcFlooder.Floods"), FlooderEnvironment(Name()));
    ASSERT_TRUE(flood.Started());
    // Every place is taken once the endpoint turns the flood's connections away at the door.
    QElapsedTimer clock;
    clock.start();
    while (log.Count(google::GLOG_WARNING, "too many open") == 0 && clock.elapsed() < 20000) {
        QThread::msleep(20);
    }
    ASSERT_GT(log.Count(google::GLOG_WARNING, "too many open"), 0) << "the flood never took every place";
    for (int i = 0; i < 5; ++i) {
        ExpectStillAnswering();
    }
}

// A flood of this user's refused connections fills its own share of the log; another user's
// refusals are told on their own, each of the first ones.
TEST_F(IpcEndpointTest, AnotherUsersRefusalsAreLoggedAfterAFlood)
{
    std::atomic<bool> otherUser { false };
    m_protocol->SetPeerCheck([&otherUser](qintptr) { return !otherUser; });
    Start();
    TestSupport::LogCapture log;
    for (int i = 0; i < 300; ++i) {
        const ClientResult result = IpcClient::Exchange(Name(), QByteArray("GET / HTTP/1.1\r\n\r\n"), Timeout);
        ASSERT_TRUE(result.answered) << i << ": " << result.error;
    }
    ASSERT_EQ(log.Count(google::GLOG_WARNING, "another user"), 0);
    otherUser = true;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(IpcClient::Call(Name(), { Version, "Count", {} }, 1000).answered);
    }
    QElapsedTimer clock;
    clock.start();
    while (log.Count(google::GLOG_WARNING, "another user") < 3 && clock.elapsed() < 5000) {
        QThread::msleep(20);
    }
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "refused a connection from another user"), 3);
}
