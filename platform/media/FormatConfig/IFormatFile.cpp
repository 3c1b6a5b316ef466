/*
 * Defines the property keys, container tags and group names that other code compares as exact
 * strings.
 */
#include "media/FormatConfig/IFormatFile.h"

namespace Zelmar {
namespace Conf {

const std::string IFormatFile::TAG_CONTAINER = "$$CONTAINER$$";
const std::string IFormatFile::TAG_LIMITS = "$$LIMITS$$";
const std::string IFormatFile::TAG_LIMITS_AUDIO = "$$LIMITS_AUDIO$$";
const std::string IFormatFile::TAG_ROTATION = "$$ROTATION$$";

// Each of these equals a container tag in the FormatRecord table.
const std::string IFormatFile::FORMAT_GIF = "gif";
const std::string IFormatFile::FORMAT_AVI = "avi";
const std::string IFormatFile::FORMAT_SRT = "srt";
const std::string IFormatFile::FORMAT_ASS = "ass";
const std::string IFormatFile::FORMAT_SSA = "ssa";

// GetSupportedFormatExtensions compares its argument with these texts, so a translated label
// passed instead would get an empty list.
const std::string IFormatFile::GROUP_ALL_VIDEO = "All video files";
const std::string IFormatFile::GROUP_ALL_AUDIO = "All audio files";
const std::string IFormatFile::GROUP_ALL_IMAGES = "All image files";

} // namespace Conf
} // namespace Zelmar
