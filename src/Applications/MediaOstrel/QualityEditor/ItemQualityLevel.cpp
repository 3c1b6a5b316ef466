#include "QualityEditor/ItemQualityLevel.h"

#include "FileList/PresetCodecSettings.h"
#include "QualityEditor/QualityLevel.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/OstrelCore/DataItem.h"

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
        // The core's estimate is what the preset gives this item untouched: the reference.
        const std::int64_t reference = item->GetOutputBitrate().upper;
        if (reference <= 0) {
            return QualityLevelUndefined;
        }
        if (item->GetTranscodingFeatures() == TranscodingFeaturesHyperpass && !settings.IsEdited()) {
            return QualityLevelOriginal;
        }
        if (settings.GetBitrateMode() == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR) {
            return GetVBRQualityLevel(settings.GetVBRQuality().value_or(DefaultVBRQuality));
        }
        const std::int64_t bitrate = settings.GetBitrate();
        return GetCBRQualityLevel(std::uint64_t(bitrate > 0 ? bitrate : reference), std::uint64_t(reference));
    } catch (const std::exception&) {
        return QualityLevelUndefined;
    }
}

} // namespace Ostrel
} // namespace Zelmar
