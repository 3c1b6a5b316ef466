#pragma once

#include "app/AppFramework/ILifetimeManager.h"
#include "app/AppFramework/ISplash.h"

#include <functional>
#include <memory>

// OpenGL start-up. The preview renders through OpenGL; where the driver gives no working
// context, the program restarts on Mesa's software renderer.

// 0: an OpenGL context works here; 2: none does, a switch to software rendering is needed.
int CheckOpengl();

// The process's one check, started off the GUI thread: loading the OpenGL driver takes tens of
// milliseconds that the first window need not wait for. Starting it again does nothing.
void StartOpenglCheck();
// The check's status, waited for (and run here when it was never started).
int OpenglCheckStatus();

// Starts the check with the application's lifetime manager and shows the splash again; when the
// check finds no working OpenGL, its decision is taken on the GUI thread once the event loop runs
// (a failure seen off the GUI thread is checked again on it first). Never throws: failures are
// logged and start-up goes on.
void InitializeOpengl();
void InitializeOpengl(const std::shared_ptr<Zelmar::App::ILifetimeManager>& lifetime,
    const std::shared_ptr<Zelmar::App::ISplash>& splash, const std::function<int()>& check);
// Waits for a check still running, so none outlives the application object.
void DeinitializeOpengl();
