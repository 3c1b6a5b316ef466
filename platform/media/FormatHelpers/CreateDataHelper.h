#pragma once

#include "media/FormatConfig/IDataHelper.h"

#include <string>

namespace Zelmar {
namespace Conf {

// The data helper of an output format (key IPreset::KEY_FORMAT, value a container tag) or of a codec
// (key IPreset::KEY_FILTER_AUDIO_CODEC or KEY_FILTER_VIDEO_CODEC, value a codec id). Throws
// std::invalid_argument for another key, an unknown format or a codec this libavcodec cannot encode.
boost::intrusive_ptr<IDataHelper> CreateDataHelper(const std::string& key, const std::string& value);

} // namespace Conf
} // namespace Zelmar
