#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Audio gain as a factor (1.0 unchanged) and whether the loudness is normalised.
class SettingsFilterAudioVolume : public SettingsBase<SettingsFilterAudioVolume> {
public:
    static const std::string CLASS_ID;

    SettingsFilterAudioVolume() = default;
    SettingsFilterAudioVolume(double volume, bool normalize);
    double GetVolume() const { return m_volume; }
    void SetVolume(double value) { m_volume = value; }
    bool GetNormalize() const { return m_normalize; }
    void SetNormalize(bool value) { m_normalize = value; }

    auto Values() const { return std::tie(m_volume, m_normalize); }

private:
    double m_volume = 1.0;
    bool m_normalize = false;
};

} // namespace Proc
} // namespace Zelmar
