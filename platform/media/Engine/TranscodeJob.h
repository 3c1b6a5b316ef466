#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/AudioEncoderSetting.h"
#include "media/Engine/FilterStep.h"
#include "media/Engine/JobInput.h"
#include "media/Engine/VideoEncoderSetting.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

// One conversion: its sources, joined one after the other, and the output it makes. With
// `splitCuts` the single source's cut segments become one output each, `outputPaths` holding one
// final name per segment; otherwise `outputPaths` holds the one final name.
struct TranscodeJob {
    enum class GifMode { Palette, Simple };

    std::vector<JobInput> inputs;
    std::string muxer;
    PathList outputPaths;
    bool overwrite = false;
    bool splitCuts = false;

    // An empty encoder name leaves the kind of stream out of the output.
    VideoEncoderSetting video;
    AudioEncoderSetting audio;
    // Copy a stream where the output format takes its codec and no edit needs its decoding.
    bool lossless = false;

    FilterChain videoFilters;
    // One chain per audio track, in the order of each source's `audioStreams`; a track without
    // one is not filtered.
    std::vector<FilterChain> audioFilters;

    bool copyMetadata = true;
    std::vector<std::pair<std::string, std::string>> metadata;

    // A still image: one frame taken at `stillTimeUs` of the first source.
    bool singleFrame = false;
    int64_t stillTimeUs = 0;
    GifMode gifMode = GifMode::Palette;

    // The threads each decoder, filter graph and video encoder of the run may use, for a run that
    // shares the machine with others; 0 gives each of them every core, as a run alone should have.
    int threads = 0;
};

} // namespace Proc
} // namespace Zelmar
