/*
 * Runs the current test executable again as a child process for a single test, and provides the
 * connection flood such a child can run against a local server.
 */
#include "support/SiblingTestProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <memory>
#include <vector>

namespace Zelmar {
namespace TestSupport {

SiblingTestProcess::SiblingTestProcess(const QString& testName, const QProcessEnvironment& environment)
{
    m_process.setProcessEnvironment(environment);
    // Lets the named test be one marked as disabled, which ordinary runs pass over.
    m_process.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=") + testName, QStringLiteral("--gtest_also_run_disabled_tests") });
}

SiblingTestProcess::~SiblingTestProcess()
{
    m_process.kill();
    // kill only requests the end; waiting, for at most five seconds, lets the child be gone before
    // m_process is destroyed.
    m_process.waitForFinished(5000);
}

bool SiblingTestProcess::Started()
{
    return m_process.waitForStarted(10000);
}

void FloodLocalServer(const QString& serverName)
{
    std::vector<std::unique_ptr<QLocalSocket>> held;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(serverName);
        socket->waitForConnected(100);
        held.push_back(std::move(socket));
        if (held.size() > 800) {
            held.erase(held.begin());
        }
    }
}

} // namespace TestSupport
} // namespace Zelmar
