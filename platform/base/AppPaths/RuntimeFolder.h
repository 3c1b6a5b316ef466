#pragma once

#include <QString>

namespace Zelmar::Core {

// The user's private runtime folder ($XDG_RUNTIME_DIR, or one of the user's own in the temporary
// folder where there is none, or in the user's cache folder when another user holds that name),
// created with mode 0700 when missing and tightened to it: what the program's sockets and locks
// live in, out of reach of other users.
QString PrivateRuntimeFolder();

} // namespace Zelmar::Core
