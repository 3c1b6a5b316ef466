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

#include <csignal>
#include <cstring>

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

void OnTerminationSignal(int)
{
    const char byte = 1;
    // Only write(2) is safe here; the GUI thread does the rest.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}
} // namespace

void QuitOnTerminationSignals(App::Application& application)
{
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        LOG(WARNING) << "Termination signals will end the program without its shutdown";
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [&application] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        LOG(INFO) << "Termination requested";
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
