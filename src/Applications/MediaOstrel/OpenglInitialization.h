#pragma once

#include "app/AppFramework/ILifetimeManager.h"
#include "app/AppFramework/ISplash.h"

#include <functional>
#include <memory>

// OpenGL start-up. The preview renders through OpenGL; where the driver gives no working
// context, the program restarts on Mesa's software renderer.

// 0: an OpenGL context works here; 2: none does, a switch to software rendering is needed.
int CheckOpengl();

// Checks OpenGL with the application's lifetime manager and splash. Never throws: failures are
// logged and start-up goes on.
void InitializeOpengl();
void InitializeOpengl(const std::shared_ptr<Zelmar::App::ILifetimeManager>& lifetime,
    const std::shared_ptr<Zelmar::App::ISplash>& splash, const std::function<int()>& check);
void DeinitializeOpengl();
