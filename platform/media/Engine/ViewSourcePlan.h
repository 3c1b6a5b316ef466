#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/CutSegment.h"
#include "media/Engine/FilterStep.h"
#include "media/Engine/JobInput.h"
#include "media/Engine/SubtitleLook.h"

#include <vector>

namespace Zelmar {
namespace Proc {

// What one preview source decodes and how: one stream of an input, the filter chain of the view,
// and the source ranges that make up its timeline, played one after the other.
struct ViewSourcePlan {
    // The file (or DVD title bytes) and its demuxer; the stream lists of the input are not read.
    JobInput input;
    int streamIndex = -1;
    FilterChain chain;
    // Source ranges in order; an empty list keeps nothing.
    std::vector<CutSegment> segments { CutSegment {} };
    // The source subtitle stream drawn into the picture, -1 for none.
    int burnInStream = -1;
    SubtitleLook burnInLook;
    // One picture only: the one showing at the start of the first range (a picture file, or a
    // still picture output).
    bool singleFrame = false;
    // Files made for the chain (overlay pictures), removed with the source.
    PathList temporaryFiles;
};

} // namespace Proc
} // namespace Zelmar
