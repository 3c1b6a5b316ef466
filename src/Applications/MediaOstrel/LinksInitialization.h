#pragma once

#include "app/AppFramework/ApplicationContext.h"

// Makes the links manager from the context's services and puts it in the context. The
// customisation, hardware information, look and feel, mail, product and user settings and the
// launch-type processor are required: a missing one throws std::logic_error ("NotNull can not
// initialized by null"). The partner tracking and the installer settings may be missing. The
// first form uses the application object's context.
void InitializeLinksManager();
void InitializeLinksManager(Zelmar::App::IApplicationContext& context);
