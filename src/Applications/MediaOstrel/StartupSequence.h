#pragma once

#include <QStringList>

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>

namespace Zelmar {
namespace App {
class Application;
}
namespace Core {
class ScopedFunctionCall;
}
namespace Tracking {
class CoreTracker;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

struct LaunchArguments {
    // The files to add: every argument after the program name that is not one of the program's
    // own options (or an option's value) nor the watch-folder key.
    QStringList files;
    bool watchFolder = false;
};

// Reads the command line as start-up needs it. The watch-folder key is compared byte for byte.
LaunchArguments ReadLaunchArguments(int argc, char** argv, const std::string& watchFolderKey);

// The processing core and OpenGL, started in this order once the single-instance wait is over and
// stopped in the reverse order at shutdown (or when start-up ends early).
class CoreAndOpenGL {
public:
    CoreAndOpenGL();
    ~CoreAndOpenGL();
    void Initialize();
    void Release();

private:
    boost::intrusive_ptr<Tracking::CoreTracker> m_coreTracker;
    std::shared_ptr<Core::ScopedFunctionCall> m_openGl;
    std::shared_ptr<Core::ScopedFunctionCall> m_core;
};

// SIGTERM, SIGINT and SIGHUP (the session ending, a kill, Ctrl+C) ask the lifetime manager to quit,
// so the program shuts down in order instead of dying mid-write. The request waits for the event
// loop, which cannot run while the GUI thread waits on something; so a watchdog ends the process
// (exit status 128 + the signal) when the GUI thread has not taken the request up 5 s after the
// signal, when the shutdown has not ended 15 s after it, or at a second signal meanwhile.
void QuitOnTerminationSignals(App::Application& application);
// The run is over (the shutdown ended in order): the watchdog waits for a signal again.
void EndTerminationWatch();

// After the shutdown: starts the program again when a restart was asked for (the OpenGL switch
// restarts it with software rendering).
void RestartIfRequested(App::Application& application, int argc, char** argv);

} // namespace Ostrel
} // namespace Zelmar
