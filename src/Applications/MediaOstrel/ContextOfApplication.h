#pragma once

#include "app/AppFramework/ApplicationContext.h"

// The context of the program's application object. Throws std::logic_error ("NotNull can not
// initialized by null") when this process has none, as the start-up steps need it.
Zelmar::App::IApplicationContext& ContextOfApplication();
