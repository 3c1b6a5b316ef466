/*
 * Forks a child process for each scenario, lets it install the crash handler and then fault, and
 * judges the outcome from the parent. The fork keeps the fatal signal away from the test program,
 * so what comes back is only the wait status, the report files in a temporary folder and the
 * child's redirected standard error. RunChild holds this whole sequence; the tests choose the body
 * to run and the folder to report into, then compare the signal and the report text.
 */
#include "base/CrashReportSetup/CrashHandlerInitializer.h"
#include "base/CrashReport/SentryBreadCrumbsLogSink.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Zelmar::CrashHandler::SentryBreadCrumbsLogSink;
using Zelmar::Tracking::CrashHandlerInitializer;

namespace {

// Both values are volatile, so the compiler has to read them at run time and cannot fold the null
// address or the zero divisor into something else.
volatile uintptr_t g_nowhere = 0;
volatile int g_zero = 0;

// The undefined behaviour sanitizer would stop these two before the fault they exist to cause;
// the test is about the signal that a user's build gets.
__attribute__((no_sanitize("undefined"))) void WriteThroughNull()
{
    *reinterpret_cast<volatile int*>(g_nowhere) = 1;
}

__attribute__((noinline)) int Recurse(int depth)
{
    // Takes at least 1 KiB of stack per level and, being volatile, cannot be optimized away. An 8
    // MiB stack is therefore used up in fewer than 8192 levels.
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    // Always true; the compiler cannot know, so it keeps a real call per level.
    if (g_zero == 0) {
        // The addition after the call keeps this from being a tail call, which could become a loop
        // that never uses up the stack.
        return Recurse(depth + 1) + frame[0];
    }
    return frame[0];
}

void OverflowTheStack()
{
    // Passing the result on keeps the call from being dropped. Should the recursion ever return,
    // the child would exit normally and the check for a signal would fail.
    std::exit(Recurse(0));
}

__attribute__((no_sanitize("undefined"))) void DivideByZero()
{
    std::exit(10 / g_zero);
}

void FailACheck()
{
    // Gives 1 + 0 = 1, so the check below fails with "(1 vs. 2)" in its message, and glog ends the
    // process through abort, hence SIGABRT.
    const int value = 1 + g_zero;
    CHECK_EQ(value, 2) << "the value went astray";
}

struct CrashCase {
    const char* title;
    std::function<void()> crash;
    int signal;
    // Lines the report holds beside the common ones.
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the title instead of the raw bytes
// of the case.
void PrintTo(const CrashCase& crashCase, std::ostream* out)
{
    *out << crashCase.title;
}

// Outcome of a child process: how it ended and the crash reports it left.
struct ChildResult {
    // The raw value from waitpid, to be read through WIFSIGNALED, WIFEXITED and their companions,
    // not as an exit code.
    int status = 0;
    QStringList reports;
};

class CrashHandlerInitializerTest : public ::testing::Test {
protected:
    // Runs body in a forked child that sets up crash reporting into the test's folder.
    ChildResult RunChild(const std::function<void()>& body, bool uninstallFirst = false)
    {
        return RunChild(body, m_folder.filePath(QStringLiteral("crash-reports")).toStdString(), uninstallFirst);
    }

    // The child never returns from here: it dies of a signal, leaves through exit, or reaches
    // _exit. Only the parent goes on to wait for it and collect the reports.
    ChildResult RunChild(const std::function<void()>& body, const std::string& folder, bool uninstallFirst)
    {
        const QByteArray errorFile = StandardErrorFile().toLocal8Bit();
        const pid_t pid = fork();
        if (pid == 0) {
            // A sanitized build's runtime handles these signals itself and would stand in as the
            // handler before ours; the child starts from the defaults that a user's build has.
            for (const int signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT }) {
                std::signal(signal, SIG_DFL);
            }
            // Whatever the child writes to standard error lands in this file, which the parent can
            // read once the child is gone. O_TRUNC empties what an earlier child left.
            const int error = open(errorFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(error, STDERR_FILENO);
            {
                // Held by pointer so that it can be destroyed ahead of the body. The 0 comes back
                // in the report as "Application type: 0".
                auto initializer = std::make_unique<CrashHandlerInitializer>(0, folder);
                SentryBreadCrumbsLogSink sink({ google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR });
                LOG(INFO) << "breadcrumb before the crash";
                LOG(WARNING) << "a warning breadcrumb";
                if (uninstallFirst) {
                    initializer.reset();
                }
                body();
            }
            // Reached only when the body returns. _exit skips the exit handlers and the rest of
            // the test run inherited from the parent, and 99 marks this ending.
            _exit(99);
        }
        ChildResult result;
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return result;
        }
        // With WNOHANG, waitpid gives 0 while the child still runs, so the loop polls every 5 ms
        // and a hanging crash handler costs 30 seconds at most instead of blocking the run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(pid, &result.status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // Reaps the killed child. The status now says SIGKILL, so a test that expects
                // another signal fails on that as well.
                waitpid(pid, &result.status, 0);
                ADD_FAILURE() << "the crashing child hung";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        QDir reports(QString::fromStdString(folder));
        for (const QString& name : reports.entryList({ QStringLiteral("crash-*.txt") }, QDir::Files)) {
            result.reports << reports.filePath(name);
        }
        return result;
    }

    QString StandardErrorFile() const { return m_folder.filePath(QStringLiteral("stderr.txt")); }

    static std::string ReadFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll().toStdString();
    }

    // Removed by the parent's destructor at the end of each test. The child's copy is never
    // destroyed, since neither a signal, exit nor _exit unwinds the fixture; otherwise the child
    // would delete the reports before they are read.
    QTemporaryDir m_folder;
};

class CrashHandlerInitializerCrashes : public CrashHandlerInitializerTest,
                                       public ::testing::WithParamInterface<CrashCase> { };

TEST_P(CrashHandlerInitializerCrashes, WritesOneReportAndDiesOfTheSameSignal)
{
    ASSERT_TRUE(m_folder.isValid());
    const ChildResult result = RunChild(GetParam().crash);

    // WTERMSIG means something only for a child that a signal ended, so this has to stop the test
    // before the next line.
    ASSERT_TRUE(WIFSIGNALED(result.status)) << "status " << result.status;
    EXPECT_EQ(WTERMSIG(result.status), GetParam().signal);
    ASSERT_EQ(result.reports.size(), 1);
    EXPECT_TRUE(QFileInfo(result.reports[0]).fileName().endsWith(QStringLiteral(".txt")));

    const std::string report = ReadFile(result.reports[0]);
    std::vector<std::string> expected { "MediaOstrel crash report\n", "Application type: 0\n", "Time (UTC): 2",
        "\nCall stack:\n", "test_platform_base", "\nRecent log lines:\n" };
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    for (const std::string& text : expected) {
        EXPECT_NE(report.find(text), std::string::npos) << "missing \"" << text << "\" in\n" << report;
    }
    // The heading must come first, then the two breadcrumbs in the order in which RunChild logs
    // them.
    const size_t crumbs = report.find("\nRecent log lines:\n");
    const size_t first = report.find("] breadcrumb before the crash\n");
    const size_t second = report.find("] a warning breadcrumb\n");
    EXPECT_TRUE(crumbs < first && first < second) << report;
}

// The titles become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CrashHandlerInitializerCrashes,
    ::testing::Values(
        CrashCase { "NullPointerWrite", WriteThroughNull, SIGSEGV, { "Signal: 11 (SIGSEGV), code 1, address 0x0\n" } },
        CrashCase { "StackOverflow", OverflowTheStack, SIGSEGV, { "Signal: 11 (SIGSEGV)" } },
        CrashCase { "IntegerDivisionByZero", DivideByZero, SIGFPE, { "Signal: 8 (SIGFPE)" } },
        CrashCase { "Abort", []() { std::abort(); }, SIGABRT, { "Signal: 6 (SIGABRT)" } },
        CrashCase { "FailedCheck", FailACheck, SIGABRT,
            { "Reason: fatal log message\n", "Fatal message: F",
                "Check failed: value == 2 (1 vs. 2) the value went astray" } }),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return info.param.title; });

// Causes the same fault as the NullPointerWrite case, but with the initializer destroyed first:
// the process still dies of SIGSEGV, only without a report.
TEST_F(CrashHandlerInitializerTest, NoReportAfterTheInitializerIsGone)
{
    ASSERT_TRUE(m_folder.isValid());
    const ChildResult result = RunChild(WriteThroughNull, true);
    ASSERT_TRUE(WIFSIGNALED(result.status));
    EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
    EXPECT_TRUE(result.reports.isEmpty());
}

// An empty body lets the child tear down the sink and the initializer and arrive at _exit(99).
TEST_F(CrashHandlerInitializerTest, ProcessThatEndsNormallyLeavesNoReport)
{
    ASSERT_TRUE(m_folder.isValid());
    const ChildResult result = RunChild([]() {});
    ASSERT_TRUE(WIFEXITED(result.status));
    EXPECT_EQ(WEXITSTATUS(result.status), 99);
    EXPECT_TRUE(result.reports.isEmpty());
}

// A report names the user's files: the folder is the user's alone.
TEST_F(CrashHandlerInitializerTest, ReportFolderIsTheUsersAlone)
{
    const QString folder = m_folder.filePath(QStringLiteral("crash-reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mode that mkpath gives depends on the umask; this makes it 0755 in any case, so the 0700
    // found later must come from the child.
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0755), 0);
    const ChildResult result = RunChild(WriteThroughNull);
    ASSERT_TRUE(WIFSIGNALED(result.status));
    struct stat info { };
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The expected path is asked of Qt at run time, because it varies with the user and the
// application name.
TEST_F(CrashHandlerInitializerTest, DefaultFolderIsCrashReportsInTheUsersCache)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    EXPECT_EQ(
        QString::fromStdString(CrashHandlerInitializer::DefaultReportFolder().string()), cache + "/crash-reports");
}

// The requested folder lies below a regular file, so creating it fails even for a user whom
// permissions would not stop.
TEST_F(CrashHandlerInitializerTest, FolderThatCannotBeMadeSendsTheReportToStandardError)
{
    ASSERT_TRUE(m_folder.isValid());
    QFile blocker(m_folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const ChildResult result = RunChild(WriteThroughNull, blocker.fileName().toStdString() + "/reports", false);

    ASSERT_TRUE(WIFSIGNALED(result.status));
    EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
    const std::string errors = ReadFile(StandardErrorFile());
    EXPECT_NE(errors.find("Cannot create the crash report folder"), std::string::npos) << errors;
    EXPECT_NE(errors.find("MediaOstrel crash report\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("] a warning breadcrumb\n"), std::string::npos) << errors;
}

} // namespace
