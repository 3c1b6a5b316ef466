#pragma once

#include <string>
#include <vector>

namespace Zelmar {
namespace OstrelCore {

// True when a hardware implementation encodes the codec here. Waits for the hardware probe of
// the processing core; false while the core is not initialised.
bool IsExistAcceleration(const std::string& codecId);

// The implementations of the operating system's own media framework. Linux has none: its
// hardware encoders are libavcodec's and are known through the codec factory.
std::vector<std::string> GetMediaFoundationImpls();

} // namespace OstrelCore
} // namespace Zelmar
