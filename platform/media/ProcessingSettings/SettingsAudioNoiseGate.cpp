/*
 * Defines the noise gate's class id and the constructor that stores the level as given.
 */
#include "media/ProcessingSettings/SettingsAudioNoiseGate.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsAudioNoiseGate::CLASS_ID = "$$AUDIO_NOISE_GATE$$";

SettingsAudioNoiseGate::SettingsAudioNoiseGate(double level)
    : m_level(level)
{
}

} // namespace Proc
} // namespace Zelmar
