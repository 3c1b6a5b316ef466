#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace Zelmar {
namespace TestSupport {

// This test program started again for one test of its own (its full name, as a filter takes it),
// with the environment that test reads its part from; killed when it goes. Tests that need
// another process of the user (a second instance, a flood of connections) run it this way.
class SiblingTestProcess {
public:
    SiblingTestProcess(const QString& testName, const QProcessEnvironment& environment);
    ~SiblingTestProcess();
    SiblingTestProcess(const SiblingTestProcess&) = delete;
    SiblingTestProcess& operator=(const SiblingTestProcess&) = delete;

    bool Started();
    QProcess& Process() { return m_process; }

private:
    QProcess m_process;
};

// Opens connections to the local server back to back for a minute and keeps the newest 800 open
// and idle, as a hostile or broken program would; its own ends stay open, so the places it took
// stay taken until the server lets go of them.
void FloodLocalServer(const QString& serverName);

} // namespace TestSupport
} // namespace Zelmar
