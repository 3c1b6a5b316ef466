#include "StartupSequence.h"

#include "CoreInitialization.h"
#include "Utils/OpenglInitialization.h"

#include "app/AppFramework/Application.h"
#include "app/AppFramework/LifetimeManager.h"
#include "app/AppUtil/LaunchStatistics.h"
#include "base/Core/ScopedFunctionCall.h"
#include "base/Profiler/Profiler.h"
#include "stats/CoreStats/CoreTracker.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <glog/logging.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Zelmar {
namespace Ostrel {

namespace {

// Options of the program that take a value, written "--name=value" or "--name value".
const char* const OptionsWithValue[] = { "--statistic-dump-file", "--launch-configuration" };

bool IsOptionWithValue(const char* argument, bool& valueFollows)
{
    for (const char* option : OptionsWithValue) {
        const size_t length = std::strlen(option);
        if (std::strncmp(argument, option, length) == 0) {
            if (argument[length] == '\0') {
                valueFollows = true;
                return true;
            }
            if (argument[length] == '=') {
                valueFollows = false;
                return true;
            }
        }
    }
    return false;
}

} // namespace

LaunchArguments ReadLaunchArguments(int argc, char** argv, const std::string& watchFolderKey)
{
    LaunchArguments arguments;
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        if (!watchFolderKey.empty() && watchFolderKey == argument) {
            arguments.watchFolder = true;
            continue;
        }
        bool valueFollows = false;
        if (IsOptionWithValue(argument, valueFollows)) {
            if (valueFollows) {
                ++index;
            }
            continue;
        }
        arguments.files.append(QString::fromUtf8(argument));
    }
    return arguments;
}

CoreAndOpenGL::CoreAndOpenGL()
    : m_coreTracker(new Tracking::CoreTracker(Tracking::ApplicationTrackerFactory::getApplicationTracker()))
    , m_openGl(
          std::make_shared<Core::ScopedFunctionCall>([] { InitializeOpengl(); }, [] { DeinitializeOpengl(); }, false))
    , m_core(std::make_shared<Core::ScopedFunctionCall>(
          [tracker = m_coreTracker] { InitializeCore(tracker); }, [] { UninitializeCore(); }, false))
{
}

CoreAndOpenGL::~CoreAndOpenGL()
{
    Release();
}

void CoreAndOpenGL::Initialize()
{
    // Both waits are phases of the start-up profile of their own.
    Profiler::Profiler& profiler = Profiler::getProfiler();
    profiler.open(App::Util::Statistics::PROFILER_CORE_WAIT_INIT);
    m_core->Enter();
    profiler.commit();
    profiler.open(App::Util::Statistics::PROFILER_OPEGL_INIT);
    m_openGl->Enter();
    profiler.commit();
}

void CoreAndOpenGL::Release()
{
    m_core.reset();
    m_coreTracker.reset();
    m_openGl.reset();
}

namespace {
int signalPipe[2] = { -1, -1 };
// The watchdog's own pipe: a byte per signal, and the GUI thread's word when it takes the request
// up or when the run is over.
int watchdogPipe[2] = { -1, -1 };

constexpr char ShutdownBegun = 'o';
constexpr char RunEnded = 'd';
// A request the GUI thread never takes up (it waits on something: a file, a lock, a driver) ends
// the process this long after the signal; a shutdown under way gets longer, for a batch to stop
// and its partial files to go.
constexpr int UntakenRequestMs = 5000;
constexpr int ShutdownMs = 15000;

void OnTerminationSignal(int signal)
{
    const char byte = char(signal);
    // Only write(2) is safe here; the GUI thread and the watchdog do the rest.
    [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
    written = ::write(watchdogPipe[1], &byte, 1);
}

void Tell(char word)
{
    if (watchdogPipe[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(watchdogPipe[1], &word, 1);
    }
}

// Reads one byte within timeoutMs (-1: no limit); 0 when none came.
char NextWord(int timeoutMs)
{
    pollfd wait { watchdogPipe[0], POLLIN, 0 };
    for (;;) {
        const int ready = ::poll(&wait, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char byte = 0;
        if (ready > 0 && ::read(watchdogPipe[0], &byte, 1) == 1) {
            return byte;
        }
        return 0;
    }
}

[[noreturn]] void EndNow(int signal, const char* why)
{
    const std::string line = std::string("MediaOstrel: ") + why + "; the program ends now\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    // The log is written by another thread, which may itself wait on what holds the GUI thread:
    // it gets a moment, no more.
    auto logged = std::make_shared<std::atomic<bool>>(false);
    std::thread([logged, why] {
        LOG(ERROR) << "Termination: " << why << "; the program ends now";
        google::FlushLogFiles(google::GLOG_INFO);
        *logged = true;
    }).detach();
    for (int i = 0; i < 100 && !*logged; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::_exit(128 + signal);
}

// Waits for a termination signal, then for the orderly shutdown to end the process; when it does
// not in time, or a second signal comes, the process ends here.
void Watch()
{
    for (;;) {
        char word = NextWord(-1);
        if (word == 0 || word == ShutdownBegun || word == RunEnded) {
            continue;
        }
        const int signal = word;
        const auto received = std::chrono::steady_clock::now();
        auto deadline = received + std::chrono::milliseconds(UntakenRequestMs);
        bool ended = false;
        while (!ended) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            word = left.count() > 0 ? NextWord(int(left.count())) : 0;
            if (word == 0) {
                EndNow(signal,
                    deadline == received + std::chrono::milliseconds(UntakenRequestMs)
                        ? "the termination request was not taken up in time"
                        : "the shutdown did not end in time");
            }
            if (word == ShutdownBegun) {
                deadline = received + std::chrono::milliseconds(ShutdownMs);
            } else if (word == RunEnded) {
                ended = true;
            } else {
                EndNow(word, "a second termination signal came during the shutdown");
            }
        }
    }
}
} // namespace

void QuitOnTerminationSignals(App::Application& application)
{
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        LOG(WARNING) << "Termination signals will end the program without its shutdown";
        return;
    }
    if (watchdogPipe[0] < 0) {
        if (::pipe2(watchdogPipe, O_CLOEXEC) == 0) {
            // A full pipe must never stop the signal handler.
            ::fcntl(watchdogPipe[1], F_SETFL, ::fcntl(watchdogPipe[1], F_GETFL) | O_NONBLOCK);
            std::thread(Watch).detach();
        } else {
            LOG(WARNING) << "Termination signals have no bound on the shutdown";
        }
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&application] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        LOG(INFO) << "Termination requested";
        Tell(ShutdownBegun);
        if (auto lifetime = application.GetLifetimeManager()) {
            lifetime->tryToQuit();
        } else {
            QCoreApplication::quit();
        }
    });
    struct sigaction action { };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        ::sigaction(signal, &action, nullptr);
    }
}

void EndTerminationWatch()
{
    Tell(RunEnded);
}

void RestartIfRequested(App::Application& application, int argc, char** argv)
{
    auto lifetime = std::dynamic_pointer_cast<App::LifetimeManager>(application.GetLifetimeManager());
    if (!lifetime || !lifetime->IsRestartRequested()) {
        return;
    }
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromUtf8(argv[index]));
    }
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (lifetime->RestartMode() == App::WorkingMode::SoftwareOpenGL) {
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    } else {
        // Back to the driver's own renderer, also after an earlier software restart.
        environment.remove(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"));
    }
    process.setProcessEnvironment(environment);
    if (!process.startDetached()) {
        LOG(ERROR) << "Could not start the program again";
    }
}

} // namespace Ostrel
} // namespace Zelmar
