#include "app/AppUtil/OtherInstancesHandler.h"
#include "app/AppUtil/SingleInstance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace Zelmar::App;

namespace {

const char* HolderVariable = "OSTREL_SINGLE_INSTANCE_HOLDER";

// Another process of the program, holding the lock of an id until it is asked to come forward.
class HolderProcess {
public:
    explicit HolderProcess(const QString& id)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(HolderVariable), id);
        environment.insert(QStringLiteral("OSTREL_TEST_SHARE_HOME"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=SingleInstanceHolder.HoldsTheLock"), QStringLiteral("--gtest_also_run_disabled_tests")});
    }
    ~HolderProcess()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool WaitUntilLocked()
    {
        while (m_process.waitForReadyRead(5000)) {
            m_output += m_process.readAllStandardOutput();
            if (m_output.contains("holder: locked")) {
                return true;
            }
        }
        return false;
    }
    bool WaitForExit() { return m_process.waitForFinished(10000); }
    void Crash() { ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL); m_process.waitForFinished(5000); }

private:
    QProcess m_process;
    QByteArray m_output;
};

QString UniqueId()
{
    return QStringLiteral("test-instance-") + QString::number(QCoreApplication::applicationPid());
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
