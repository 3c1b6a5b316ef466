#pragma once

#include "media/Engine/SubtitleLook.h"

#include <string>
#include <utility>

namespace Zelmar {
namespace Proc {

// A subtitle stream of a source and what the output does with it: copied as it is, converted to
// the output's subtitle codec (`encoder`), or drawn into the picture.
struct SubtitleTrack {
    enum class Mode { Copy, Convert, BurnIn };

    SubtitleTrack(int streamIndex = -1, Mode mode = Mode::Copy, std::string encoder = {}, std::string language = {},
        SubtitleLook look = {})
        : streamIndex(streamIndex)
        , mode(mode)
        , encoder(std::move(encoder))
        , language(std::move(language))
        , look(std::move(look))
    {
    }

    int streamIndex = -1;
    Mode mode = Mode::Copy;
    std::string encoder;
    // Given to the output stream when the source stream has no language tag of its own.
    std::string language;
    // How a stream drawn into the picture looks and when it shows.
    SubtitleLook look;
};

} // namespace Proc
} // namespace Zelmar
