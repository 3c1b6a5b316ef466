/*
 * Sorts presets into pictures, still pictures and sound, mainly by container name. The
 * TrimmedPreset overloads resolve the container through Container first, while the IPreset ones
 * ask the preset itself and answer false for null.
 */
#include "media/OstrelCore/PresetKinds.h"

#include "media/FormatConfig/FormatFunctions.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/TrimmedPreset.h"

namespace Zelmar {
namespace Utils {

namespace {

// A format id set on the item overrides the preset's own container; empty means neither is known.
std::string Container(const TrimmedPreset& preset)
{
    if (!preset.formatId.empty()) {
        return preset.formatId;
    }
    return preset.GetPreset() ? preset.GetPreset()->GetContainer() : std::string();
}

bool AudioOnly(const std::string& container, const Conf::IPresetPtr& preset)
{
    if (container.empty()) {
        return false;
    }
    if (Conf::IsAudioContainer(container)) {
        return true;
    }
    // Pictures are ruled out before the streams are looked at, so an image preset never counts as
    // sound whatever streams it lists.
    if (!preset || OstrelCore::IsImageFormat(container, Conf::IncludeAnimatedImages)) {
        return false;
    }
    // One video stream settles it as false. Otherwise at least one audio stream is needed, so a
    // preset with no streams is not an audio preset.
    bool audio = false;
    for (std::size_t index = 0; index < preset->GetStreamCount(); ++index) {
        const std::string type = preset->GetStreamTypeName(index);
        if (type == Conf::IPreset::STREAM_TYPE_VIDEO) {
            return false;
        }
        audio = audio || type == Conf::IPreset::STREAM_TYPE_AUDIO;
    }
    return audio;
}

} // namespace

bool IsImagePreset(const TrimmedPreset& preset)
{
    return OstrelCore::IsImageFormat(Container(preset), Conf::IncludeAnimatedImages);
}

bool IsModyfiableImagePreset(const TrimmedPreset& preset)
{
    return IsStillImagePreset(preset);
}

bool IsStillImagePreset(const TrimmedPreset& preset)
{
    const std::string container = Container(preset);
    return !container.empty() && OstrelCore::IsImageFormat(container, Conf::ExcludeAnimatedImages);
}

bool IsStillImagePreset(const Conf::IPresetPtr& preset)
{
    return preset && OstrelCore::IsImageFormat(preset->GetContainer(), Conf::ExcludeAnimatedImages);
}

bool IsAudioPreset(const TrimmedPreset& preset)
{
    return AudioOnly(Container(preset), preset.GetPreset());
}

bool IsAudioPreset(const Conf::IPresetPtr& preset)
{
    return preset && AudioOnly(preset->GetContainer(), preset);
}

} // namespace Utils
} // namespace Zelmar
