#pragma once

namespace Zelmar::Core {

// Size of the primary screen in device-independent pixels; 0 when the process has no GUI
// application object or no screen.
double MainMonitorWidth();
double MainMonitorHeight();

} // namespace Zelmar::Core
