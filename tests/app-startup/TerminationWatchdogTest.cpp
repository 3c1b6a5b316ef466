#include "OstrelApplication.h"
#include "StartupSequence.h"

#include "media/OstrelCore/TranscoderModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

const char* const ChildVariable = "OSTREL_TERMINATION_CHILD";

// This test program again, as the program whose GUI thread is held (or not) when the signal comes.
class Child {
public:
    explicit Child(const QString& role)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), role);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // The suite makes no application object of its own, so the program is found through /proc.
        m_process.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
            { QStringLiteral("--gtest_filter=TerminationChild.Runs"),
                QStringLiteral("--gtest_also_run_disabled_tests") });
    }
    ~Child()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool WaitUntilReady()
    {
        while (m_process.waitForReadyRead(20000)) {
            m_output += m_process.readAll();
            if (m_output.contains("child: ready")) {
                return true;
            }
        }
        return false;
    }
    void Signal(int signal) { ::kill(static_cast<pid_t>(m_process.processId()), signal); }
    // The exit status, or -1 when the child still runs after the time given.
    int WaitForExit(int milliseconds)
    {
        if (!m_process.waitForFinished(milliseconds)) {
            return -1;
        }
        m_output += m_process.readAll();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    const QByteArray& Output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

// Runs only as the child of the tests below: "held" waits on the GUI thread for a minute, as a
// start waiting on a file or a lock would; "free" runs its event loop.
TEST(TerminationChild, Runs)
{
    const QString role = qEnvironmentVariable(ChildVariable);
    if (role.isEmpty()) {
        GTEST_SKIP() << "only runs as the child of the termination tests";
    }
    int argc = 1;
    char name[] = "MediaOstrel";
    char* argv[] = { name, nullptr };
    Zelmar::TranscoderModel model;
    OstrelApplication application(argc, argv, model);
    Zelmar::Ostrel::QuitOnTerminationSignals(application);
    printf("child: ready\n");
    fflush(stdout);
    if (role == QLatin1String("held")) {
        std::this_thread::sleep_for(std::chrono::minutes(1));
    } else {
        QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(3); });
        application.exec();
    }
    Zelmar::Ostrel::EndTerminationWatch();
    printf("child: ended in order\n");
    fflush(stdout);
}

// Whatever the GUI thread waits on, a termination signal ends the program: in order when the
// event loop takes the request up, else by the watchdog, with the signal's exit status.
TEST(TerminationWatchdog, EndsAProgramWhoseGuiThreadIsHeld)
{
    Child child(QStringLiteral("held"));
    ASSERT_TRUE(child.WaitUntilReady()) << child.Output().toStdString();
    child.Signal(SIGTERM);
    // The child would sleep a minute; half of that is a bound no loaded machine reaches.
    EXPECT_EQ(child.WaitForExit(30000), 128 + SIGTERM) << child.Output().toStdString();
    EXPECT_FALSE(child.Output().contains("ended in order"));
    EXPECT_TRUE(child.Output().contains("was not taken up in time")) << child.Output().toStdString();
}

TEST(TerminationWatchdog, LeavesAnOrderlyShutdownAlone)
{
    Child child(QStringLiteral("free"));
    ASSERT_TRUE(child.WaitUntilReady()) << child.Output().toStdString();
    child.Signal(SIGTERM);
    EXPECT_EQ(child.WaitForExit(30000), 0) << child.Output().toStdString();
    EXPECT_TRUE(child.Output().contains("ended in order")) << child.Output().toStdString();
}
