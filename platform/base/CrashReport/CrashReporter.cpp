/*
 * Turns a fatal signal or a fatal glog message into one text report and then lets the process die.
 * Install() fills the static state (folder, application type, alternate stack) before it points
 * the signals at OnSignal() and glog's failure function at OnFatalLog(). Both ask BeginReport()
 * whether this thread may write, call WriteReport() if so, and restore the default action before
 * they raise the signal or abort. Code on that path works from static or stack buffers filled
 * through SignalSafeWriter.
 */
#include "base/CrashReport/CrashReporter.h"

#include "base/CrashReport/BreadCrumbRing.h"
#include "base/CrashReport/SignalSafeWriter.h"
#include "base/Exception/Exception.h"
#include "base/FilePath/ProductTemporaryFiles.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace Zelmar {
namespace CrashHandler {

namespace {

using W = SignalSafeWriter;

constexpr int kSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kPathSize = 4096;
constexpr size_t kFatalMessageSize = 2048;
constexpr int kMaxFrames = 128;

std::mutex g_installMutex;
std::atomic<bool> g_installed { false };
char g_folder[kPathSize];
int g_appType = 0;
// Indexed like kSignals: entry i is the action that was in force for kSignals[i] before Install().
struct sigaction g_previous[kSignalCount];
stack_t g_previousStack;
// True only while the alternate stack below is the one registered, so that Uninstall() puts the
// earlier stack back in just that case.
bool g_ownStack = false;
alignas(16) char g_alternateStack[128 * 1024];

// The fatal log message of a failed CHECK, captured by FatalMessageSink before glog gives up.
char g_fatalMessage[kFatalMessageSize];
std::atomic<bool> g_haveFatalMessage { false };

// Which thread writes the report: a second crashing thread waits for it, a fault inside the writing
// itself ends the process at once.
std::atomic<long> g_reportingThread { 0 };

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// glog passes a message to its sinks before it calls the failure function, so the text is ready
// when OnFatalLog() runs. This is still ordinary code and may build a std::string; the crash path
// reads only the static copy.
class FatalMessageSink : public google::LogSink {
public:
    using google::LogSink::send;
    void send(google::LogSeverity severity, const char* /*fullFilename*/, const char* baseFilename, int line,
        const google::LogMessageTime& time, const char* message, size_t messageLength) override
    {
        if (severity != google::GLOG_FATAL) {
            return;
        }
        const std::string text = ToString(severity, baseFilename, line, time, message, messageLength);
        // One byte is left for the terminator, because WriteReport() prints the buffer as a C
        // string: a message over 2047 bytes is cut.
        const size_t count = std::min(text.size(), kFatalMessageSize - 1);
        std::memcpy(g_fatalMessage, text.data(), count);
        g_fatalMessage[count] = '\0';
        // Stored after the text is complete; the acquire load in WriteReport() pairs with it, so
        // whoever sees true sees the whole message.
        g_haveFatalMessage.store(true, std::memory_order_release);
    }
};

// Never destroyed: glog may still hold it while other static objects log on their way out.
FatalMessageSink& TheFatalSink()
{
    static FatalMessageSink* sink = new FatalMessageSink;
    return *sink;
}

// The kernel's thread id is never 0, which lets 0 in g_reportingThread mean that nobody has
// started a report.
long ThisThreadId()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian), pure arithmetic.
void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day)
{
    // Counts from 0000-03-01 instead, so that a leap day is the last day of its year. For
    // 1970-01-01, days goes from 0 to 719468, which gives era 4 and day 135080 of that era.
    days += 719468;
    // Rounds down for negative values too; plain integer division would put days -1 and 0 into the
    // same era.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365: day 135080 gives (135080 - 92 + 3 - 0) / 365
    // = 369.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0. In the example day 306 of the year gives index 10, hence day 1
    // of month 1, and since January belongs to the next civil year, 369 + 1600 + 1 = 1970.
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    *month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2 ? 1 : 0);
}

// "20261221-043608" for the file name, "2026-12-21 04:36:08" for the text.
void FormatTime(time_t now, char* compact, size_t compactSize, char* readable, size_t readableSize)
{
    const int64_t seconds = static_cast<int64_t>(now);
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Before 1970 the remainder is negative: -1 second becomes 86399 seconds into the day before,
    // that is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, &year, &month, &day);
    const uint64_t hour = static_cast<uint64_t>(rest / 3600);
    const uint64_t minute = static_cast<uint64_t>(rest % 3600 / 60);
    const uint64_t second = static_cast<uint64_t>(rest % 60);
    compact[0] = '\0';
    W::AppendDecimal(compact, compactSize, static_cast<uint64_t>(year), 4);
    W::AppendDecimal(compact, compactSize, month, 2);
    W::AppendDecimal(compact, compactSize, day, 2);
    W::Append(compact, compactSize, "-");
    W::AppendDecimal(compact, compactSize, hour, 2);
    W::AppendDecimal(compact, compactSize, minute, 2);
    W::AppendDecimal(compact, compactSize, second, 2);
    readable[0] = '\0';
    W::AppendDecimal(readable, readableSize, static_cast<uint64_t>(year), 4);
    W::Append(readable, readableSize, "-");
    W::AppendDecimal(readable, readableSize, month, 2);
    W::Append(readable, readableSize, "-");
    W::AppendDecimal(readable, readableSize, day, 2);
    W::Append(readable, readableSize, " ");
    W::AppendDecimal(readable, readableSize, hour, 2);
    W::Append(readable, readableSize, ":");
    W::AppendDecimal(readable, readableSize, minute, 2);
    W::Append(readable, readableSize, ":");
    W::AppendDecimal(readable, readableSize, second, 2);
}

// signal is 0 for a fatal log message.
void WriteReport(int signal, const siginfo_t* info)
{
    // Static, to keep 4096 bytes off the handler's stack; one buffer is enough because
    // BeginReport() lets a single report through.
    static char path[kPathSize];
    char compact[32];
    char readable[32];
    FormatTime(::time(nullptr), compact, sizeof(compact), readable, sizeof(readable));
    path[0] = '\0';
    // The chain stops at the first piece that does not fit. An empty folder, set by Install() when
    // the folder cannot be used, skips the file in the same way.
    const bool fits = g_folder[0] != '\0' && W::Append(path, sizeof(path), g_folder)
        && W::Append(path, sizeof(path), "/crash-") && W::Append(path, sizeof(path), compact)
        && W::Append(path, sizeof(path), "-") && W::AppendDecimal(path, sizeof(path), static_cast<uint64_t>(::getpid()))
        && W::Append(path, sizeof(path), ".txt");
    const int fd = fits ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;

    // Without a file the report still goes to stderr, so nothing is lost silently.
    const int out = fd >= 0 ? fd : STDERR_FILENO;
    W::Write(out, "MediaOstrel crash report\n");
    W::Write(out, "Application type: ");
    W::WriteDecimal(out, g_appType);
    W::Write(out, "\nProcess: ");
    W::WriteDecimal(out, ::getpid());
    W::Write(out, "\nThread: ");
    W::WriteDecimal(out, ThisThreadId());
    W::Write(out, "\nTime (UTC): ");
    W::Write(out, readable);
    W::Write(out, "\n");
    if (signal != 0) {
        W::Write(out, "Signal: ");
        W::WriteDecimal(out, signal);
        W::Write(out, " (");
        W::Write(out, SignalName(signal));
        W::Write(out, ")");
        if (info) {
            W::Write(out, ", code ");
            W::WriteDecimal(out, info->si_code);
            // An abort has no faulting address to show.
            if (signal != SIGABRT) {
                W::Write(out, ", address ");
                W::WriteHex(out, reinterpret_cast<uintptr_t>(info->si_addr));
            }
        }
        W::Write(out, "\n");
    } else {
        W::Write(out, "Reason: fatal log message\n");
    }
    if (g_haveFatalMessage.load(std::memory_order_acquire)) {
        W::Write(out, "Fatal message: ");
        W::Write(out, g_fatalMessage);
        W::Write(out, "\n");
    }

    W::Write(out, "\nCall stack:\n");
    void* frames[kMaxFrames];
    // Frames go straight from the array to the descriptor: backtrace_symbols() would allocate its
    // result, and the heap may be what broke.
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, out);

    W::Write(out, "\nRecent log lines:\n");
    BreadCrumbRing::WriteTo(out);

    // The file is synced and closed before its path is announced, so the name on stderr refers to
    // a finished report.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
        W::Write(STDERR_FILENO, "*** Crash report written to ");
        W::Write(STDERR_FILENO, path);
        W::Write(STDERR_FILENO, "\n");
    }
    // This variant ignores glog's locks, one of which the crashing thread may be holding; the
    // ordinary flush could then hang.
    google::FlushLogFilesUnsafe(google::GLOG_INFO);
}

void RestoreDefault(int signal)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Only one report per process: the first thread in writes it, others wait for the process to end.
bool BeginReport()
{
    long expected = 0;
    const long self = ThisThreadId();
    // On failure the exchange leaves the id of the first thread in expected, which tells the two
    // cases below apart.
    if (g_reportingThread.compare_exchange_strong(expected, self)) {
        return true;
    }
    // Another thread gives the first one 10 seconds to finish and end the process, then goes on to
    // its own default action. The same thread coming back means that writing the report itself
    // crashed: waiting would be waiting for itself, so it goes on at once.
    if (expected != self) {
        struct timespec delay = { 10, 0 };
        // An interrupted sleep leaves the remaining time in delay, so the loop continues with that
        // rather than starting over.
        while (::nanosleep(&delay, &delay) != 0 && errno == EINTR) { }
    }
    return false;
}

void OnSignal(int signal, siginfo_t* info, void* /*context*/)
{
    const int savedErrno = errno;
    if (BeginReport()) {
        WriteReport(signal, info);
    }
    RestoreDefault(signal);
    errno = savedErrno;
    // A raised signal is delivered again when the handler returns; a fault recurs at the same
    // instruction. Either way the default action now ends the process.
    ::raise(signal);
}

[[noreturn]] void OnFatalLog()
{
    if (BeginReport()) {
        WriteReport(0, nullptr);
    }
    // abort() raises SIGABRT; with OnSignal() still in place, that would enter the handler again
    // for a death already dealt with.
    RestoreDefault(SIGABRT);
    ::abort();
}

// Takes the place of OnFatalLog() after Uninstall(): a fatal log message must still end the
// process.
[[noreturn]] void AbortWithoutReport()
{
    ::abort();
}

} // namespace

bool CrashReporter::Install(const ioPath& reportFolder, int appType)
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    // A crash reporter that cannot write its folder still reports, to stderr: better than
    // refusing to start the program or losing the report.
    std::string folder;
    // Reports name the user's files: only the user may read them.
    std::string error;
    try {
        Core::MakePrivateFolder(reportFolder);
    } catch (const Core::IOException& failure) {
        error = failure.what();
    }
    if (!error.empty()) {
        LOG(ERROR) << "Cannot create the crash report folder \"" << reportFolder.string() << "\": " << error
                   << "; crash reports go to stderr";
    } else {
        folder = reportFolder.absolute().string();
        // The 64 bytes are for the file name: "/crash-", the 15-character time, "-", ".txt" and
        // the terminator take 28, which leaves 36 for the process id.
        if (folder.size() + 64 >= kPathSize) {
            LOG(ERROR) << "Crash report folder path is too long: \"" << folder << "\"; crash reports go to stderr";
            folder.clear();
        }
    }

    // On a repeated Install() the original actions go back first. Otherwise the sigaction() calls
    // below would save OnSignal() as the previous action, and Uninstall() could no longer restore
    // the originals.
    if (g_installed.load()) {
        for (size_t i = 0; i < kSignalCount; ++i) {
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
        }
    }
    // The terminator is copied along, so an empty folder leaves '\0' in the first byte, which
    // WriteReport() takes as the sign to use stderr.
    std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
    g_appType = appType;

    // backtrace() loads its unwinder on first use, which allocates: do it now, not while crashing.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    // Skipped when already installed: a second sigaltstack() would save our own stack as the
    // previous one, and the sink would be registered twice.
    if (!g_installed.load()) {
        stack_t stack;
        std::memset(&stack, 0, sizeof(stack));
        stack.ss_sp = g_alternateStack;
        stack.ss_size = sizeof(g_alternateStack);
        g_ownStack = ::sigaltstack(&stack, &g_previousStack) == 0;
        google::AddLogSink(&TheFatalSink());
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnSignal;
    // SA_SIGINFO supplies the code and address for the report. SA_ONSTACK moves the handler to the
    // alternate stack, which the kernel keeps per thread: it applies to the thread that called
    // Install().
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
    google::InstallFailureFunction(&OnFatalLog);
    g_installed.store(true);
    return !folder.empty();
}

void CrashReporter::Uninstall()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (!g_installed.load()) {
        return;
    }
    // Replaced first, so that a fatal message logged during the steps below no longer starts a
    // report.
    google::InstallFailureFunction(&AbortWithoutReport);
    for (size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    google::RemoveLogSink(&TheFatalSink());
    if (g_ownStack) {
        ::sigaltstack(&g_previousStack, nullptr);
        g_ownStack = false;
    }
    g_installed.store(false);
}

} // namespace CrashHandler
} // namespace Zelmar
