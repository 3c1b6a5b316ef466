#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The real program, started offscreen with a home of its own.
class Program {
public:
    explicit Program(const QString& home, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(MEDIAOSTREL_EXECUTABLE), arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits until the log holds the text; false after the time limit or when the program ended.
    bool WaitForLog(const QByteArray& text, int milliseconds = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_log.contains(text)) {
            if (timer.elapsed() > milliseconds || m_process.state() == QProcess::NotRunning) {
                m_log += m_process.readAll();
                return m_log.contains(text);
            }
            m_process.waitForReadyRead(100);
            m_log += m_process.readAll();
        }
        return true;
    }

    void Terminate() { Signal(SIGTERM); }
    void Signal(int signal) { ::kill(static_cast<pid_t>(m_process.processId()), signal); }
    qint64 Pid() const { return m_process.processId(); }

    int WaitForExit()
    {
        if (!m_process.waitForFinished(30000)) {
            return -1000;
        }
        m_log += m_process.readAll();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2000;
    }

    const QByteArray& Log() const { return m_log; }

private:
    QProcess m_process;
    QByteArray m_log;
};

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        for (const char* folder : { "config", "data", "cache", "runtime" }) {
            QDir(home.path()).mkpath(QString::fromLatin1(folder));
        }
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QTemporaryDir home;
};

} // namespace

TEST_F(ProgramStartTest, StartsReachesTheEventLoopAndShutsDownInOrderOnTermination)
{
    Program program(
        home.path(), { QStringLiteral("--statistic-dump-file=") + home.path() + QStringLiteral("/Stats.json") });
    ASSERT_TRUE(program.WaitForLog("Starting up...")) << program.Log().toStdString();
    ASSERT_TRUE(program.WaitForLog("Performance log:")) << program.Log().toStdString();
    // The start-up profile has each phase, the waits for the core and OpenGL among them.
    ASSERT_TRUE(program.WaitForLog("Main window show:")) << program.Log().toStdString();
    for (const char* phase : { "ApplicationInit:", "CoreWaitInit:", "OpenGLInit:", "MainWindowCreate:" }) {
        EXPECT_TRUE(program.Log().contains(phase)) << phase;
    }
    program.Terminate();
    EXPECT_EQ(program.WaitForExit(), 0) << program.Log().toStdString();
    EXPECT_TRUE(program.Log().contains("Terminating...")) << program.Log().toStdString();
}

TEST_F(ProgramStartTest, SecondInstanceLeavesWithOneWhileTheFirstRuns)
{
    Program first(home.path());
    ASSERT_TRUE(first.WaitForLog("Performance log:")) << first.Log().toStdString();

    Program second(home.path(), { QStringLiteral("/tmp/clip.mp4") });
    EXPECT_EQ(second.WaitForExit(), 1) << second.Log().toStdString();
    EXPECT_FALSE(second.Log().contains("Starting up...")) << "a second instance never loads the core";

    first.Terminate();
    EXPECT_EQ(first.WaitForExit(), 0);
}

// The running program does not answer (it is stopped, as a program held up would be): a later
// start with files gives up within seconds, tells the user the files were not added, and leaves
// the link to the latest log with the running program's log.
TEST_F(ProgramStartTest, ASecondStartThatCannotHandItsFilesOverSaysSo)
{
    Program first(home.path());
    ASSERT_TRUE(first.WaitForLog("Performance log:")) << first.Log().toStdString();
    const QString link = home.path() + QStringLiteral("/cache/MediaOstrel/MediaOstrel/logs/MediaOstrel.INFO");
    const QString firstLog = QFileInfo(link).symLinkTarget();
    ASSERT_TRUE(firstLog.endsWith(QStringLiteral(".") + QString::number(first.Pid()))) << firstLog.toStdString();
    first.Signal(SIGSTOP);

    Program second(home.path(), { home.filePath(QStringLiteral("clip one.mp4")) });
    const bool told = second.WaitForLog("they were not added", 30000);
    first.Signal(SIGCONT);
    ASSERT_TRUE(told) << second.Log().toStdString();
    EXPECT_TRUE(second.WaitForLog("Not handed over: " + home.filePath(QStringLiteral("clip one.mp4")).toUtf8()));
    // The message box waits for the user; a termination request ends the start as well.
    second.Terminate();
    EXPECT_EQ(second.WaitForExit(), 1) << second.Log().toStdString();
    EXPECT_FALSE(second.Log().contains("Starting up...")) << "a second instance never loads the core";
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), firstLog) << "the link stays with the running program's log";

    first.Terminate();
    EXPECT_EQ(first.WaitForExit(), 0) << first.Log().toStdString();
}

#ifdef OSTREL_IPC_TEST_CLIENT

namespace {

// The socket the running program listens on, as its log names it.
QString EndpointOf(const QByteArray& log)
{
    const QByteArray marker("IPC: listening on ");
    const int start = log.indexOf(marker);
    if (start < 0) {
        return QString();
    }
    const int end = log.indexOf('\n', start);
    return QString::fromUtf8(log.mid(start + marker.size(), end - start - marker.size())).trimmed();
}

int RunPeer(const QStringList& arguments, QByteArray& output)
{
    QProcess peer;
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QStringLiteral(OSTREL_IPC_TEST_CLIENT), arguments);
    if (!peer.waitForFinished(20000)) {
        return -1;
    }
    output = peer.readAll();
    return peer.exitCode();
}

// A mono 16-bit PCM WAVE file of the given number of silent samples at 44100 Hz.
QByteArray SilentWave(int samples)
{
    const auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i) {
            out.append(char((value >> (8 * i)) & 0xff));
        }
        return out;
    };
    const quint32 data = quint32(samples) * 2;
    return QByteArray("RIFF") + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(44100, 4)
        + le(88200, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + QByteArray(int(data), '\0');
}

} // namespace

TEST_F(ProgramStartTest, AnotherProgramAddsFilesAndSwitchesThePresetTab)
{
    // A tenth of a second of silence: short, but media (only media reaches the list).
    const QString clip = home.filePath(QStringLiteral("clip one.wav"));
    const QString folder = home.filePath(QStringLiteral("clips"));
    QDir(home.path()).mkpath(QStringLiteral("clips"));
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SilentWave(4410));
    file.close();

    Program program(home.path());
    ASSERT_TRUE(program.WaitForLog("Performance log:")) << program.Log().toStdString();
    const QString endpoint = EndpointOf(program.Log());
    ASSERT_FALSE(endpoint.isEmpty()) << program.Log().toStdString();
    EXPECT_TRUE(endpoint.startsWith(home.path() + QStringLiteral("/runtime/"))) << endpoint.toStdString();

    QByteArray output;
    ASSERT_EQ(RunPeer({ endpoint, QStringLiteral("1.0.0.0"), QStringLiteral("OnAddFiles"),
                          clip + QStringLiteral(";/nonexistent/x.mp4;") + folder },
                  output),
        0)
        << output.toStdString();
    // The clip and the folder go to the list; the missing file makes the answer an error.
    EXPECT_TRUE(output.contains("accepted=1 result=0")) << output.toStdString();
    EXPECT_TRUE(program.WaitForLog("IPC: 2 received files go to the list")) << program.Log().toStdString();

    ASSERT_EQ(RunPeer({ endpoint, QStringLiteral("1.0.0.0"), QStringLiteral("OnSwitchPresetTab"),
                          QStringLiteral("AudioTab") },
                  output),
        0)
        << output.toStdString();
    EXPECT_TRUE(program.WaitForLog("Presets tab switched to 3")) << program.Log().toStdString();

    // Another interface version is not this program's.
    EXPECT_EQ(RunPeer({ endpoint, QStringLiteral("2.0.0.0"), QStringLiteral("OnAddFiles"), clip }, output), 2)
        << output.toStdString();

    program.Terminate();
    EXPECT_EQ(program.WaitForExit(), 0) << program.Log().toStdString();
}

TEST_F(ProgramStartTest, ShutsDownWhileAPeerIsMidMessage)
{
    Program program(home.path());
    ASSERT_TRUE(program.WaitForLog("Performance log:")) << program.Log().toStdString();
    const QString endpoint = EndpointOf(program.Log());
    ASSERT_FALSE(endpoint.isEmpty()) << program.Log().toStdString();

    QLocalSocket peer;
    peer.connectToServer(endpoint);
    ASSERT_TRUE(peer.waitForConnected(5000));
    // The start of a frame whose rest never comes.
    peer.write(QByteArray("MOIP\0\0\0\x40\x01\x01", 10));
    ASSERT_TRUE(peer.waitForBytesWritten(5000));

    program.Terminate();
    EXPECT_EQ(program.WaitForExit(), 0) << program.Log().toStdString();
    EXPECT_TRUE(program.Log().contains("Terminating...")) << program.Log().toStdString();
}

#endif
