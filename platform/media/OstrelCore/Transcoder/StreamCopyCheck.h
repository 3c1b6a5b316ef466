#pragma once

#include "media/FormatConfig/IPreset.h"

namespace Zelmar {

class DataItem;

namespace OstrelCore {

// Whether an item's chosen streams can go into a preset's output as they are, without decoding:
// the codecs are those the preset writes (or keeps), the container takes them, the picture keeps
// its size and no edit, burnt-in subtitle or rate chosen in the quality editor needs the frames.
class StreamCopyCheck {
public:
    static bool CanCopyInto(const DataItem& item, const Conf::IPreset& preset);
};

} // namespace OstrelCore
} // namespace Zelmar
