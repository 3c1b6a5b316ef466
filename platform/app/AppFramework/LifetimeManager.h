#pragma once

#include "app/AppFramework/ILifetimeManager.h"
#include "base/Core/EventHandlerList.h"

#include <mutex>
#include <vector>

namespace Zelmar { namespace App {

// Start, quit and restart control. Restarting starts a new process of this program with the same
// arguments (software OpenGL added for that working mode) once the event loop has quit.
class LifetimeManager : public ILifetimeManager {
public:
    LifetimeManager();
    ~LifetimeManager() override;

    void start() override;
    bool isStarted() const override;
    bool tryToRestart(WorkingMode mode, const std::string& arguments, std::string reason) override;
    bool tryToQuit() override;
    bool isQuitting() const override;
    void addOnStartCallback(const std::function<void()>& callback) override;

    void RegisterEventHandler(ILifetimeObserver* observer) override;
    void UnregisterEventHandler(ILifetimeObserver* observer) override;

    // The restart asked for, if any; main starts it after the shutdown.
    bool IsRestartRequested() const;
    WorkingMode RestartMode() const;

protected:
    virtual void quitImpl();

private:
    mutable std::recursive_mutex m_mutex;
    Core::EventHandlerList<ILifetimeObserver, Core::SyncExecutePolicy> m_observers;
    std::vector<std::function<void()>> m_onStart;
    bool m_started = false;
    bool m_quitting = false;
    bool m_restart = false;
    WorkingMode m_restartMode = WorkingMode::Normal;
};

}} // namespace Zelmar::App
