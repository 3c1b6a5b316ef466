#pragma once

#include "media/OstrelCore/IDataItemSourceChangeable.h"

#include <cstdint>

namespace Zelmar {
namespace Ostrel {

// The quality level (QualityLevel) of an item of the list, from its preset and its predicted
// output bitrate; Undefined for an unknown item. Never throws.
int GetItemQualityLevel(IDataItemSourceChangeable& source, std::uint32_t itemUid);

} // namespace Ostrel
} // namespace Zelmar
