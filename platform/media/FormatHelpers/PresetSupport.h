#pragma once

#include "media/FormatConfig/IPreset.h"

#include <string>

namespace Zelmar {
namespace Conf {

// Whether this libavformat and libavcodec can write a preset: its muxer exists, and every audio and
// video stream names an encoder that exists and encodes the stream's codec. A stream whose codec is
// IFormatCodec::CODEC_ID_AUTO keeps the source's codec and needs no encoder of its own.
class PresetSupport {
public:
    // Empty when the preset can be written; otherwise what is missing, for the log.
    static std::string FindMissingPart(const IPreset& preset);
};

} // namespace Conf
} // namespace Zelmar
