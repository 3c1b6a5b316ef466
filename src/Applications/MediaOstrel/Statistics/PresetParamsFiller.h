#pragma once

#include "media/FormatConfig/IPreset.h"
#include "stats/GeneralStats/IDataFiller.h"

namespace Zelmar {
namespace Tracking {
namespace Fillers {

// The output preset of a conversion: "PRESET_ID" ("CUSTOM" for the user's own presets, whose
// identifiers mean nothing beyond this computer), "OUTPUT_VIDEO_CODEC", "OUTPUT_AUDIO_CODEC" and
// "OUTPUT_FORMAT".
class PresetParamsFiller : public IDataFiller {
public:
    explicit PresetParamsFiller(Conf::IPresetPtr preset);
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    Conf::IPresetPtr m_preset;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
