#pragma once

#include "media/Engine/CutSegment.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaData/avTime.h"

#include <vector>

namespace Zelmar {

class DataItem;
struct ModelStreamInfo;

namespace OstrelCore {

// Whether an item's chosen streams can go into a preset's output as they are, without decoding:
// the codecs are those the preset writes (or keeps), the container takes them, the picture keeps
// its size, no edit, burnt-in subtitle or rate chosen in the quality editor needs the frames, and
// the picture is cut only on its keyframes.
class StreamCopyCheck {
public:
    static bool CanCopyInto(const DataItem& item, const Conf::IPreset& preset);
    // Whether every chosen stream can be copied as it is into the preset's container, as a save
    // without converting does: the codecs are those the preset writes (or keeps), the container
    // takes them, no edit or burnt-in subtitle needs the frames and the picture is cut only on its
    // keyframes. The frame size, rates and channels the preset gives its outputs do not count: the
    // copy keeps the source's.
    static bool CanKeepStreamsInto(const DataItem& item, const Conf::IPreset& preset);
    // Whether a copy of the picture can keep exactly the kept segments, by the keyframes the
    // source's index lists: where they are unknown, only an uncut picture copies.
    static bool CutsFallOnKeyframes(
        const std::vector<Proc::CutSegment>& cuts, avTime durationUs, const ModelStreamInfo& video);
};

} // namespace OstrelCore
} // namespace Zelmar
