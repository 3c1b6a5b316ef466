#pragma once

#include "media/FormatConfig/IPreset.h"
#include "stats/GeneralStats/IDataFiller.h"

namespace Zelmar {
namespace Tracking {
namespace Fillers {

// What the user changed in one of their own presets against the copy the preset storage keeps:
// "PRESET_ID" of the stored preset; for the video stream, from its frame box, "FRAME_SIZE",
// "WIDTH", "HEIGHT" and "RESIZE_METHOD", from its codec "VIDEOCODEC_ID" and "VIDEO_BITRATE" (each
// only when changed) and "ENCODING_TYPE"; for the audio stream "AUDIOCODEC_ID" and "AUDIO_BITRATE"
// when changed. Without a stored copy nothing is compared.
class CustomPresetSettingsFiller : public IDataFiller {
public:
    CustomPresetSettingsFiller(Conf::IPresetPtr edited, Conf::IPresetPtr stored);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    Conf::IPresetPtr m_edited;
    Conf::IPresetPtr m_stored;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
