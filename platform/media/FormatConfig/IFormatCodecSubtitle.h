/*
 * Adds only codec ids to IFormatCodec; settings are read through the inherited methods, and
 * objects can be created directly, without a Create method.
 */
#pragma once

#include "media/FormatConfig/IFormatCodec.h"

namespace Zelmar {
namespace Conf {

class IFormatCodecSubtitle : public IFormatCodec {
public:
    static const std::string CODEC_ID_SRT;
    static const std::string CODEC_ID_SUBRIP;
    static const std::string CODEC_ID_TEXT;
    static const std::string CODEC_ID_ASS;
    static const std::string CODEC_ID_SSA;
};

} // namespace Conf
} // namespace Zelmar
