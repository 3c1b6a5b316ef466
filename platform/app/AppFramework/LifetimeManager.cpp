/*
 * Takes the program through start, quit and restart with flags that are set once and not cleared.
 * Each transition changes its flag under the mutex, then notifies observers and runs callbacks
 * with the mutex released, so that these can call back into the manager or wait for another
 * thread. A restart is a recorded wish followed by an ordinary quit.
 */
#include "app/AppFramework/LifetimeManager.h"

#include <QCoreApplication>
#include <QMetaObject>


namespace Zelmar { namespace App {

LifetimeManager::LifetimeManager() = default;
LifetimeManager::~LifetimeManager() = default;

void LifetimeManager::start()
{
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_started) {
            return;
        }
        m_started = true;
        // Swapped under the same lock that sets m_started: a callback added from another thread is
        // either in this batch or sees the flag and runs at once, so none is lost or run twice.
        callbacks.swap(m_onStart);
    }
    m_observers.Notify(&ILifetimeObserver::OnStarted);
    for (const auto& callback : callbacks) {
        callback();
    }
}

bool LifetimeManager::isStarted() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_started;
}

bool LifetimeManager::tryToRestart(WorkingMode mode, const std::string&, std::string)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Once quitting has begun it is too late to turn it into a restart.
        if (m_quitting) {
            return false;
        }
        m_restart = true;
        m_restartMode = mode;
    }
    // Observers hear of the restart first and of the quit second, from tryToQuit.
    m_observers.Notify(&ILifetimeObserver::OnRestartRequested);
    return tryToQuit();
}

bool LifetimeManager::tryToQuit()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // A repeated request counts as granted, but observers are not told again.
        if (m_quitting) {
            return true;
        }
        m_quitting = true;
    }
    m_observers.Notify(&ILifetimeObserver::OnQuitRequested);
    quitImpl();
    return true;
}

bool LifetimeManager::isQuitting() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_quitting;
}

void LifetimeManager::addOnStartCallback(const std::function<void()>& callback)
{
    bool runNow = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        runNow = m_started;
        if (!runNow) {
            m_onStart.push_back(callback);
        }
    }
    if (runNow && callback) {
        callback();
    }
}

void LifetimeManager::RegisterEventHandler(ILifetimeObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void LifetimeManager::UnregisterEventHandler(ILifetimeObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

bool LifetimeManager::IsRestartRequested() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_restart;
}

WorkingMode LifetimeManager::RestartMode() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_restartMode;
}

void LifetimeManager::quitImpl()
{
    // Queued, so a quit asked for before the event loop runs still ends it once it starts.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    }
}

}} // namespace Zelmar::App
