/*
 * Turns the application singleton into a context reference, checking the pointer before it is
 * dereferenced.
 */
#include "ContextOfApplication.h"

#include "app/AppFramework/Application.h"
#include "base/Exception/NotNull.h"

Zelmar::App::IApplicationContext& ContextOfApplication()
{
    return *Zelmar::NotNull<Zelmar::App::Application*>(Zelmar::App::Application::Instance()).get();
}
