#pragma once

#include <cstdint>
#include <string>

namespace Zelmar::Core {

// Microseconds from the start of this process until now: called first thing in main, the time
// the system took to load and initialise the program. 0 when the system does not tell.
std::int64_t getProcessInitializationTime();

// The pointer width of this build: "64" or "32".
std::string AppBits();

} // namespace Zelmar::Core
