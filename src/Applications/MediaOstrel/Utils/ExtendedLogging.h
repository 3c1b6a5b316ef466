#pragma once

namespace Zelmar {
namespace Ostrel {

// Makes the log as detailed as it can be, or puts the levels back to what the environment asks
// for (0 where it asks for nothing).
void SetExtendedLogging(bool on);

} // namespace Ostrel
} // namespace Zelmar
