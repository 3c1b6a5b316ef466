#include "QualityEditor/ItemQualityLevel.h"

#include "FileList/PresetCodecSettings.h"
#include "QualityEditor/QualityLevel.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/TrimmedPreset.h"

#include <exception>

namespace Zelmar {
namespace Ostrel {

int GetItemQualityLevel(IDataItemSourceChangeable& source, std::uint32_t itemUid)
{
    try {
        const std::shared_ptr<DataItem> item = source.GetItem(itemUid);
        if (!item || !item->GetPreset()) {
            return QualityLevelUndefined;
        }
        const Conf::IPresetPtr preset = item->GetPreset();
        const PresetCodecSettings settings(preset);
        if (OstrelCore::IsImageFormat(preset->GetContainer(), Conf::ExcludeAnimatedImages)) {
            return GetVBRQualityLevel(settings.GetVBRQuality().value_or(DefaultVBRQuality));
        }
        // The reference is what the preset's automatic rate gives this item's main stream; it
        // must not include the user's own edit, or an edited rate is always compared with itself.
        const TrimmedPreset trimmed = item->GetTrimmedPreset();
        TrimmedPreset automatic = trimmed;
        automatic.SetAutoBitrate();
        const std::int64_t reference = item->GetOutputBitrate(automatic, true).upper;
        if (reference <= 0) {
            return QualityLevelUndefined;
        }
        if (item->GetTranscodingFeatures() == TranscodingFeaturesHyperpass && !settings.IsEdited()
            && !trimmed.modified) {
            return QualityLevelOriginal;
        }
        const std::string mode = trimmed.HasBitrateMode() ? trimmed.GetBitrateMode() : settings.GetBitrateMode();
        if (mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR) {
            // Without a stored quality the editor starts from the codec's own default: the row
            // must name the level the editor then shows.
            const Core::Property codec = trimmed.GetMainStreamEncoderSettings();
            const auto& defaults = DefaultVBRQualityTable();
            const auto entry = codec.ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)
                ? defaults.find(codec.Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString())
                : defaults.end();
            const int fallback = entry != defaults.end() ? entry->second : DefaultVBRQuality;
            const int quality = trimmed.GetVBRQuality().value_or(settings.GetVBRQuality().value_or(fallback));
            return GetVBRQualityLevel(quality);
        }
        const std::int64_t bitrate = item->GetOutputBitrate(trimmed, true).upper;
        return GetCBRQualityLevel(std::uint64_t(bitrate > 0 ? bitrate : reference), std::uint64_t(reference));
    } catch (const std::exception&) {
        return QualityLevelUndefined;
    }
}

} // namespace Ostrel
} // namespace Zelmar
