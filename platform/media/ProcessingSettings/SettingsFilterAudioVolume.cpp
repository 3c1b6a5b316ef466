/*
 * Defines the class identifier and the constructor, which stores both values as given, without
 * limiting the gain.
 */
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"

namespace Zelmar {
namespace Proc {

const std::string SettingsFilterAudioVolume::CLASS_ID = "$$AUDIO_VOLUME$$";

SettingsFilterAudioVolume::SettingsFilterAudioVolume(double volume, bool normalize)
    : m_volume(volume)
    , m_normalize(normalize)
{
}

} // namespace Proc
} // namespace Zelmar
