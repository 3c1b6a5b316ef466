#include "app/AppFramework/Application.h"

#include "app/AppCore/ILinksManager.h"

#include <glog/logging.h>

namespace Zelmar { namespace App {

void HighDpiFix()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

void UseDesktopOpenGL()
{
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    // Only the preview draws with OpenGL, in a window of its own. Widget windows that could also
    // hold OpenGL children would make the first window shown load the OpenGL driver to pick its
    // visual (tens of milliseconds before anything is on screen).
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

Application::Application(int& argc, char** argv, const std::shared_ptr<ILifetimeManager>& lifetime)
    : QApplication(argc, argv)
{
    SetLifetimeManager(lifetime);
}

Application::~Application() = default;

Application* Application::Instance()
{
    return qobject_cast<Application*>(QCoreApplication::instance());
}

QString Application::GetUrl(const Zelmar::URLKeys& key)
{
    const std::shared_ptr<ILinksManager> links = GetLinksManager();
    return links ? links->GetUrl(key) : QString();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        LOG(ERROR) << "An exception escaped an event handler; leaving the event loop";
        if (!m_pendingException) {
            m_pendingException = std::current_exception();
        }
        QCoreApplication::exit(-1);
        return false;
    }
}

void Application::RethrowPendingException()
{
    if (std::exception_ptr pending = std::exchange(m_pendingException, nullptr)) {
        std::rethrow_exception(pending);
    }
}

}} // namespace Zelmar::App
