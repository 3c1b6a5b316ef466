#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/ByteSource.h"
#include "media/Engine/CutSegment.h"
#include "media/Engine/SubtitleFile.h"
#include "media/Engine/SubtitleTrack.h"

#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// One source of a job. Stream indices are those of the container; a negative video index means
// no video from this source. Without cuts the whole source is used.
struct JobInput {
    ioPath path;
    // Set for a source that is not one plain file (a DVD title): its bytes, read by `demuxer`;
    // `path` then only names the source in messages.
    ByteSourceFactory openBytes;
    std::string demuxer;
    int videoStream = -1;
    std::vector<int> audioStreams;
    // What the item knows of each audio stream's language, in the order of `audioStreams`: a
    // DVD's program stream carries none, its title set does. A tag of the stream's own comes first.
    std::vector<std::string> audioLanguages;
    std::vector<SubtitleTrack> subtitleTracks;
    // Attached subtitle files; in a join, the n-th file of every source shares one output stream.
    std::vector<SubtitleFile> subtitleFiles;
    std::vector<CutSegment> cuts;
    // Keep the source's cover, its first attached picture, where the output format holds one.
    bool keepCover = false;
};

} // namespace Proc
} // namespace Zelmar
