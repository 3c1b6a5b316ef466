/*
 * Runs the current test again in a child process under an unprivileged account and turns the
 * child's exit and printed result into the outcome of the calling test. The child is not root, so
 * the same test body goes past its RunningAsRoot check there and does the real work, while the
 * parent waits and reports.
 */
#include "support/Unprivileged.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

namespace Zelmar {
namespace Test {

namespace {

constexpr const char* Account = "nobody";
constexpr int ChildTimeoutMs = 240000;

// Takes the account's identity between the fork and the exec, before any of the test program's
// code runs again.
class UnprivilegedProcess : public QProcess {
public:
    UnprivilegedProcess(uid_t user, gid_t group)
        : m_user(user)
        , m_group(group)
    {
    }

protected:
    // Ends the child with 125 when the identity could not be changed, which the parent reads as a
    // failure to start; _exit leaves out the exit handlers and buffered output copied from the
    // parent.
    void setupChildProcess() override
    {
        // The groups first: once the user is gone, so is the right to change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(m_group) != 0 || ::setuid(m_user) != 0 || ::getuid() == 0) {
            ::_exit(125);
        }
    }

private:
    uid_t m_user;
    gid_t m_group;
};

} // namespace

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

void RunThisTestAsUnprivilegedUser()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    const struct passwd* account = ::getpwnam(Account);
    if (!account || account->pw_uid == 0) {
        GTEST_SKIP() << "running as root, and there is no unprivileged account \"" << Account << "\" to run as";
    }
    // The path must be absolute, since the child starts in another folder.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();

    UnprivilegedProcess child(account->pw_uid, account->pw_gid);
    // The child makes folders of its own (this process's are root's alone) and writes no report
    // over this one's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "OSTREL_TEST_SHARE_HOME", "GTEST_OUTPUT", "XML_OUTPUT_FILE", "GTEST_SHUFFLE",
             "GTEST_REPEAT", "GTEST_FILTER" }) {
        environment.remove(QString::fromLatin1(name));
    }
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QStringLiteral("/"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, { QStringLiteral("--gtest_filter=") + QString::fromStdString(filter) });
    const bool started = child.waitForStarted(10000);
    const bool ended = started && child.waitForFinished(ChildTimeoutMs);
    // Waiting after the kill lets the output gathered so far go into the failure message.
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const std::string output = child.readAll().toStdString();
    const std::string as = std::string("as the unprivileged user \"") + Account + "\"";
    // 125 comes from setupChildProcess, 127 from a dynamic loader that cannot open a library.
    if (!started
        || (child.exitStatus() == QProcess::NormalExit && (child.exitCode() == 125 || child.exitCode() == 127))) {
        GTEST_SKIP() << "running as root, and " << as << " " << program.toStdString()
                     << " cannot start (is a folder above it private to root?)\n"
                     << output;
    }
    // The time limit is checked before the crash, as a killed child also counts as crashed.
    ASSERT_TRUE(ended) << as << ", " << filter << " did not end within " << ChildTimeoutMs / 1000 << " s\n" << output;
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << as << ", " << filter << " crashed\n" << output;
    ASSERT_EQ(child.exitCode(), 0) << as << ", " << filter << " failed:\n" << output;
    // A skipped test also exits with 0, so the printed line has to tell it from a passed one.
    if (output.find("[  SKIPPED ] " + filter) != std::string::npos) {
        GTEST_SKIP() << as << ", " << filter << " skipped:\n" << output;
    }
    // A filter that matches nothing exits with 0 too, so the test's own OK line is required.
    ASSERT_NE(output.find("[       OK ] " + filter), std::string::npos) << as << ", " << filter << " did not run:\n"
                                                                        << output;
}

} // namespace Test
} // namespace Zelmar
