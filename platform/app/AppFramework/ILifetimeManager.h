/*
 * Contract for starting, quitting and restarting the program and for telling observers about each
 * of these steps.
 */
#pragma once

#include <functional>
#include <string>

namespace Zelmar { namespace App {

enum class WorkingMode { Normal = 0, SoftwareOpenGL = 1 };

class ILifetimeObserver {
public:
    virtual ~ILifetimeObserver() = default;
    virtual void OnStarted() = 0;
    virtual void OnQuitRequested() = 0;
    virtual void OnRestartRequested() = 0;
};

// An observer that ignores every notification; derive and override what is needed.
class LifetimeObserver : public virtual ILifetimeObserver {
public:
    void OnStarted() override {}
    void OnQuitRequested() override {}
    void OnRestartRequested() override {}
};

class ILifetimeManager {
public:
    virtual ~ILifetimeManager() = default;
    virtual void start() = 0;
    virtual bool isStarted() const = 0;
    // LifetimeManager returns false when a quit is already under way, and otherwise goes on to
    // quit.
    virtual bool tryToRestart(WorkingMode mode, const std::string& arguments, std::string reason) = 0;
    virtual bool tryToQuit() = 0;
    virtual bool isQuitting() const = 0;
    // LifetimeManager runs a callback added after the start at once instead of queuing it.
    virtual void addOnStartCallback(const std::function<void()>& callback) = 0;
    // The pointer passes no ownership; ExtensionManager, for one, unregisters in its destructor.
    virtual void RegisterEventHandler(ILifetimeObserver* observer) = 0;
    virtual void UnregisterEventHandler(ILifetimeObserver* observer) = 0;
};

}} // namespace Zelmar::App
