#pragma once

#include "base/FilePath/ioPath.h"

#include <string>

namespace Zelmar {
namespace Proc {

// A subtitle file the user attached to a source, muxed into the output as a subtitle stream of its
// own. Its cues are timed on the source's timeline, so cuts and joins move them with the picture.
struct SubtitleFile {
    ioPath path;
    // An ISO 639-2 or 639-1 code; empty leaves the stream without a language.
    std::string language;
    std::string title;
};

} // namespace Proc
} // namespace Zelmar
