#pragma once

#include <string>

namespace Zelmar {
namespace Proc {

// A subtitle stream of a source and what the output does with it: copied as it is, converted to
// the output's subtitle codec (`encoder`), or drawn into the picture.
struct SubtitleTrack {
    enum class Mode { Copy, Convert, BurnIn };

    int streamIndex = -1;
    Mode mode = Mode::Copy;
    std::string encoder;
    // Given to the output stream when the source stream has no language tag of its own.
    std::string language;
};

} // namespace Proc
} // namespace Zelmar
