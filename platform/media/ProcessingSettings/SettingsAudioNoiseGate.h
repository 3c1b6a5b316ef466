#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Noise removal: sound below the level (in dB, -30 to 0) is gated.
class SettingsAudioNoiseGate : public SettingsBase<SettingsAudioNoiseGate> {
public:
    static const std::string CLASS_ID;

    SettingsAudioNoiseGate() = default;
    explicit SettingsAudioNoiseGate(double level);
    double GetLevel() const { return m_level; }
    void SetLevel(double value) { m_level = value; }

    auto Values() const { return std::tie(m_level); }

private:
    double m_level = 0.0;
};

} // namespace Proc
} // namespace Zelmar
