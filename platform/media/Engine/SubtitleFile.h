#pragma once

#include "base/FilePath/ioPath.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Zelmar {
namespace Proc {

// A subtitle file the user attached to a source, muxed into the output as a subtitle stream of its
// own. Its cues are timed on the source's timeline, so cuts and joins move them with the picture.
struct SubtitleFile {
    SubtitleFile(ioPath path = {}, std::string language = {}, std::string title = {}, std::string encoding = {},
        int64_t shiftUs = 0)
        : path(std::move(path))
        , language(std::move(language))
        , title(std::move(title))
        , encoding(std::move(encoding))
        , shiftUs(shiftUs)
    {
    }

    ioPath path;
    // An ISO 639-2 or 639-1 code; empty leaves the stream without a language.
    std::string language;
    std::string title;
    // The character set of the file's text for iconv; empty: the one it seems to be in.
    std::string encoding;
    // Every cue shows this much later (earlier when negative) than the file says.
    int64_t shiftUs = 0;
};

} // namespace Proc
} // namespace Zelmar
