#pragma once

#include <functional>
#include <memory>

class OstrelApplication;

namespace Hypodermic {
class Container;
}

namespace Zelmar {
class MainForm;
class TranscoderModel;
namespace App {
class Application;
class IApplicationRegistryProvider;
class LaunchTypeProcessor;
namespace WebConfig {
class WebConfigFactory;
}
} // namespace App
namespace Core {
class ScopedFunctionCall;
}
namespace Ostrel {
class CoreAndOpenGL;
namespace Entities {
class IApplicationInteractor;
}
} // namespace Ostrel
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

// What the configuration step makes and the rest of the start-up and the shutdown need. The
// members go away in the reverse order of their declaration.
struct ConfiguredServices {
    std::shared_ptr<App::WebConfig::WebConfigFactory> webConfigFactory;
    std::unique_ptr<Core::ScopedFunctionCall> loggingGuard;
    std::shared_ptr<App::LaunchTypeProcessor> launchTypeProcessor;
    std::shared_ptr<Hypodermic::Container> container;
    std::shared_ptr<Entities::IApplicationInteractor> applicationInteractor;

    ConfiguredServices();
    ~ConfiguredServices();
};

// The steps of the start-up that talk to the world beyond the program's objects. A default-made
// set holds the program's own steps; whoever runs the program in another setting (a test without
// a display, an OpenGL driver or a user to close boxes) replaces the ones it must.
struct StartupSteps {
    // Configuration and services: web configuration, customisation, logging, settings,
    // container, launch type, the context's services, splash, look and feel, links.
    std::function<void(OstrelApplication&, TranscoderModel&, ConfiguredServices&)> configureServices;
    // The processing core, then OpenGL.
    std::function<void(CoreAndOpenGL&)> initializeCoreAndOpenGL;
    std::function<std::unique_ptr<MainForm>(
        TranscoderModel&, const std::shared_ptr<App::IApplicationRegistryProvider>&)>
        makeMainWindow;
    // Returns the event loop's result.
    std::function<int()> runEventLoop;
    // After the shutdown, or when start-up stops for a restart: starts the program again if asked.
    std::function<void(App::Application&, int, char**)> restartIfRequested;

    StartupSteps();
};

// The program's own configuration step.
void ConfigureServices(OstrelApplication& application, TranscoderModel& model, ConfiguredServices& services);

// The whole life of the program, from the installer check to the end of the shutdown; returns the
// exit code: 0, 1 when another instance keeps running, -1 when the start-up failed.
int RunProgram(int argc, char** argv, const StartupSteps& steps = StartupSteps());

} // namespace Ostrel
} // namespace Zelmar
