#pragma once

#include "media/ProcessingApi/IAudioViewSource.h"
#include "media/ProcessingApi/IVideoViewSource.h"
#include "media/ProcessingApi/StreamKindFilter.h"

#include <memory>
#include <vector>

namespace Zelmar {
namespace Proc {

// What a preview plays of one item in one view: its picture (empty for an item without one), one
// source per enabled sound track, and the filter through which the player says which kinds of
// stream it wants; every source of the view reads it. The second picture and sound sources are
// there for a second item shown beside the first and stay empty for now.
struct ViewStreams {
    IVideoViewSourcePtr video;
    std::vector<IAudioViewSourcePtr> audio;
    std::shared_ptr<StreamKindFilter> streamKindFilter;
    IVideoViewSourcePtr secondVideo;
    std::vector<IAudioViewSourcePtr> secondAudio;
};

} // namespace Proc
} // namespace Zelmar
