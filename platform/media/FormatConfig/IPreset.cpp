/*
 * Defines the keys of a preset's property tree and some of the values and tags kept in it. Code
 * that builds a tree and code that reads it must use the same constants, as a different spelling
 * names a different child.
 */
#include "media/FormatConfig/IPreset.h"

namespace Zelmar {
namespace Conf {

const std::string IPreset::KEY_ID = "$$ID$$";
const std::string IPreset::KEY_NAME = "$$NAME$$";
const std::string IPreset::KEY_FORMAT = "$$FORMAT$$";
const std::string IPreset::KEY_TAGS = "$$TAGS$$";
const std::string IPreset::KEY_EXTENSION = "$$EXTENSION$$";
const std::string IPreset::KEY_USER_PRESET = "$$USER_PRESET$$";
const std::string IPreset::KEY_PARENT_ID = "$$PARENT_ID$$";
const std::string IPreset::KEY_STREAMS = "$$STREAMS$$";
const std::string IPreset::INDEX = "$$INDEX$$";
const std::string IPreset::KEY_TYPE_ID = "$$TYPE_ID$$";
const std::string IPreset::KEY_FILTER_VIDEO_CODEC = "$$VIDEO_CODEC$$";
const std::string IPreset::KEY_FILTER_AUDIO_CODEC = "$$AUDIO_CODEC$$";
const std::string IPreset::STREAM_TYPE_VIDEO = "video";
const std::string IPreset::STREAM_TYPE_AUDIO = "audio";
// A tag to look for among the strings under KEY_TAGS, not a key of the preset node.
const std::string IPreset::KEY_DEFAULT_PRESET = "featured";
const std::string IPreset::DEVICE_TAG_PREFIX = "device_";
const std::string IPreset::FORMAT_TAG_PREFIX = "format_";

} // namespace Conf
} // namespace Zelmar
