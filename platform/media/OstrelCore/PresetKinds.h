#pragma once

#include "media/FormatConfig/IPreset.h"

namespace Zelmar {

class TrimmedPreset;

namespace Utils {

// What kind of output an item's preset makes; the quality editors and the statistics pick their
// form by it. A preset with no container counts as none of them.
bool IsImagePreset(const TrimmedPreset& preset);
// A picture whose size and quality the user can set: a still picture (an animated GIF is edited
// as a video).
bool IsModyfiableImagePreset(const TrimmedPreset& preset);
bool IsStillImagePreset(const TrimmedPreset& preset);
bool IsStillImagePreset(const Conf::IPresetPtr& preset);
// Sound only: an audio container, or a preset without video streams.
bool IsAudioPreset(const TrimmedPreset& preset);
bool IsAudioPreset(const Conf::IPresetPtr& preset);

} // namespace Utils
} // namespace Zelmar
