#pragma once

#include "app/AppFramework/ApplicationContext.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "app/AppFramework/ISplash.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <memory>

namespace Zelmar {
enum class URLKeys : int;
}

namespace Zelmar { namespace App {

// Attributes that must be set before the application object exists.
void HighDpiFix();
void UseDesktopOpenGL();

// The Qt application object carrying the application context.
class Application : public QApplication, public ITopManager {
    Q_OBJECT
public:
    Application(int& argc, char** argv, const std::shared_ptr<ILifetimeManager>& lifetime);
    ~Application() override;

    // The application object of this process, or null when there is none of this kind.
    static Application* Instance();

    // Debian's package manager replaces files in place and runs no installer process next to
    // the program, so there is never one to wait for.
    static bool CheckRunnedInstaller() { return false; }

    // The finished address of a link; empty while there is no links manager or the link is unset.
    virtual QString GetUrl(const Zelmar::URLKeys& key);

    void SetSplash(const std::shared_ptr<ISplash>& splash) { m_splash = splash; }
    std::shared_ptr<ISplash> GetSplash() const { return m_splash; }

    // An exception thrown by an event handler stops the event loop instead of passing through
    // Qt; main rethrows it after exec() returns so the regular top-level handlers see it.
    bool notify(QObject* receiver, QEvent* event) override;
    void RethrowPendingException();

private:
    std::shared_ptr<ISplash> m_splash;
    std::exception_ptr m_pendingException;
};

}} // namespace Zelmar::App
