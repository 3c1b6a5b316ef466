/*
 * Defines the subtitle codec ids; "srt" and "subrip" are separate strings, as are "ass" and "ssa",
 * so each needs its own test.
 */
#include "media/FormatConfig/IFormatCodecSubtitle.h"

namespace Zelmar {
namespace Conf {

const std::string IFormatCodecSubtitle::CODEC_ID_SRT = "srt";
const std::string IFormatCodecSubtitle::CODEC_ID_SUBRIP = "subrip";
const std::string IFormatCodecSubtitle::CODEC_ID_TEXT = "text";
const std::string IFormatCodecSubtitle::CODEC_ID_ASS = "ass";
const std::string IFormatCodecSubtitle::CODEC_ID_SSA = "ssa";

} // namespace Conf
} // namespace Zelmar
