#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/FilterStep.h"

#include <cstdint>
#include <string>

namespace Zelmar {
namespace Proc {

// How subtitles drawn into the picture look and when they show, beyond what their file says.
struct SubtitleLook {
    // libass style overrides, "Field=Value" pairs joined by commas; empty keeps the file's styles.
    std::string forceStyle;
    // The character set of a subtitle file's text for iconv; empty: the one it seems to be in.
    std::string encoding;
    // Every cue shows this much later (earlier when negative).
    int64_t shiftUs = 0;

    friend bool operator==(const SubtitleLook& a, const SubtitleLook& b)
    {
        return a.forceStyle == b.forceStyle && a.encoding == b.encoding && a.shiftUs == b.shiftUs;
    }
};

// The character set a subtitle file's text seems to be in, for iconv, from its first 64 KiB:
// empty for UTF-8 (or a file that says what it is with a byte order mark, or cannot be read);
// otherwise the Windows code page its letters fit best, Cyrillic or Western European. So a file
// whose encoding nobody chose is still read, and most such files right.
std::string GuessTextEncoding(const ioPath& file);

// The filter steps that draw the subtitles of `file` into the picture: the subtitle stream with
// the given ordinal among the file's subtitle streams, or, with a negative ordinal, the file's
// only one. The file name, the styles and the encoding are option values, never graph text. A
// shift moves the frames' times under the subtitles filter and back again by the same whole
// number of time base units, so the frames leave with the times they came with. A file of no
// chosen encoding is read in the one it seems to be in.
FilterChain SubtitleSteps(const ioPath& file, int ordinal, const SubtitleLook& look);

} // namespace Proc
} // namespace Zelmar
