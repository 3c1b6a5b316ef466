#pragma once

#include "media/FormatConfig/IPreset.h"

#include <string>
#include <vector>

namespace Zelmar {
namespace Conf {

// Whether the animated picture formats (GIF) count as pictures.
enum AnimatedImages { ExcludeAnimatedImages = 0, IncludeAnimatedImages = 1 };

// The file extensions (no dot, lower case) that the open dialogs offer for a group of
// IFormatFile::GROUP_ALL_*; empty for another name.
std::vector<std::string> GetSupportedFormatExtensions(const std::string& group);
// A short ASCII note shown with a group in the open dialogs; may be empty.
std::string GetFormatExtentionTip(const std::string& group);

// Whether the container tag (or demuxer name) holds audio only.
bool IsAudioContainer(const std::string& container);
// Whether the preset writes audio streams and nothing else.
bool IsAudioOnlyPreset(const IPresetPtr& preset);

} // namespace Conf

namespace OstrelCore {

// Whether the container tag (or demuxer name) is a picture format.
bool IsImageFormat(const std::string& container, Conf::AnimatedImages animated);

} // namespace OstrelCore
} // namespace Zelmar
