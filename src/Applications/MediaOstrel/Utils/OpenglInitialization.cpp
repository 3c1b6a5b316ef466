#include "Utils/OpenglInitialization.h"

#include "app/AppFramework/Application.h"
#include "base/Exception/Exception.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <glog/logging.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>

using namespace Zelmar;

namespace {

constexpr int OpenglWorks = 0;
constexpr int OpenglNeedsSwitch = 2;

// The restart sets this for Mesa; when it is set already, software rendering failed too and a
// further restart would only loop.
bool SoftwareRenderingActive()
{
    const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return value && std::strcmp(value, "1") == 0;
}

template <class Function> void Guarded(const char* prefix, Function&& function)
{
    try {
        function();
    } catch (const Exception& exception) {
        LOG(ERROR) << prefix << DiagnosticText(exception);
    } catch (const std::exception& exception) {
        LOG(ERROR) << prefix << DiagnosticText(exception);
    } catch (...) {
        LOG(ERROR) << prefix;
    }
}

std::mutex checkMutex;
std::shared_future<int> check;
// Called once with the status, off the GUI thread, when the check has finished.
std::function<void(int)> checkFinished;

} // namespace

void StartOpenglCheck()
{
    std::lock_guard<std::mutex> lock(checkMutex);
    if (check.valid()) {
        return;
    }
    check = std::async(std::launch::async, [] {
        int status = OpenglNeedsSwitch;
        try {
            status = CheckOpengl();
        } catch (...) {
            LOG(ERROR) << "The OpenGL check failed";
        }
        std::function<void(int)> finished;
        {
            std::lock_guard<std::mutex> lock(checkMutex);
            finished.swap(checkFinished);
        }
        if (finished) {
            finished(status);
        }
        return status;
    }).share();
}

int OpenglCheckStatus()
{
    StartOpenglCheck();
    std::shared_future<int> running;
    {
        std::lock_guard<std::mutex> lock(checkMutex);
        running = check;
    }
    return running.get();
}

int CheckOpengl()
{
    // Without a display (the offscreen and minimal platforms) nothing is drawn with OpenGL, so
    // there is nothing to switch.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return OpenglWorks;
    }
    // The context first: without any OpenGL the surface would fall back to a hidden window,
    // which belongs to the GUI thread.
    QOpenGLContext context;
    if (!context.create()) {
        return OpenglNeedsSwitch;
    }
    QOffscreenSurface surface;
    surface.create();
    if (!surface.isValid()) {
        return OpenglNeedsSwitch;
    }
    if (!context.makeCurrent(&surface)) {
        return OpenglNeedsSwitch;
    }
    context.doneCurrent();
    return OpenglWorks;
}

void InitializeOpengl()
{
    Guarded("Error InitializeOpengl: ", [] {
        App::Application* application = App::Application::Instance();
        if (application && application->GetSplash()) {
            application->GetSplash()->Show();
        }
        const std::weak_ptr<App::ILifetimeManager> lifetime
            = application ? application->GetLifetimeManager() : std::shared_ptr<App::ILifetimeManager>();
        {
            std::lock_guard<std::mutex> lock(checkMutex);
            // The application outlives the check: the guard's exit waits for it.
            checkFinished = [lifetime, target = QCoreApplication::instance()](int status) {
                if (status != OpenglNeedsSwitch || !target) {
                    return;
                }
                QMetaObject::invokeMethod(
                    target,
                    [lifetime] {
                        // Some drivers make contexts on the GUI thread only: that check decides.
                        InitializeOpengl(lifetime.lock(), nullptr, &CheckOpengl);
                    },
                    Qt::QueuedConnection);
            };
        }
        StartOpenglCheck();
    });
}

void InitializeOpengl(const std::shared_ptr<App::ILifetimeManager>& lifetime,
    const std::shared_ptr<App::ISplash>& splash, const std::function<int()>& check)
{
    Guarded("Error InitializeOpengl: ", [&] {
        const int status = check();
        if (splash) {
            splash->Show();
        }
        if (status != OpenglNeedsSwitch) {
            return;
        }
        if (SoftwareRenderingActive()) {
            LOG(ERROR) << "OpenGL does not work, not even with software rendering";
            return;
        }
        LOG(WARNING) << "OpenGL does not work; restarting with software rendering";
        if (lifetime) {
            lifetime->tryToRestart(App::WorkingMode::SoftwareOpenGL, "", "");
        }
    });
}

void DeinitializeOpengl()
{
    // Each check's context is gone when it returns; nothing is held in between.
    Guarded("Error DeinitializeOpengl: ", [] {
        std::shared_future<int> running;
        {
            std::lock_guard<std::mutex> lock(checkMutex);
            checkFinished = nullptr;
            running = check;
        }
        if (running.valid()) {
            running.wait();
        }
    });
}
