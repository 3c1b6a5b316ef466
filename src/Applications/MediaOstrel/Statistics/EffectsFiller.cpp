/*
 * Looks through an item's settings and writes what it finds as flat text properties. A table pairs
 * property names with settings classes, and Find and AnyHolds search the item's streams for them;
 * trimming and soft subtitles are read from the model item instead. The steps in appendParams fill
 * separate properties, so none depends on the result of another; they share only the video streams
 * and the model item.
 */
#include "Statistics/EffectsFiller.h"

#include "Constants/EffectKeys.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/CaptionsSettings.h"
#include "media/ProcessingSettings/DeprecatedSettingsEffectDenoiseChromaLuma.h"
#include "media/ProcessingSettings/ImageWatermarkSettings.h"
#include "media/ProcessingSettings/SettingsAudioNoiseGate.h"
#include "media/ProcessingSettings/SettingsEffectColorFilter.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFishEye.h"
#include "media/ProcessingSettings/SettingsEffectFixVertVideo.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"
#include "media/ProcessingSettings/SettingsEffectMagicEnhance.h"
#include "media/ProcessingSettings/SettingsEffectRetroColors.h"
#include "media/ProcessingSettings/SettingsEffectSharpen.h"
#include "media/ProcessingSettings/SettingsEffectStabilizer.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "media/ProcessingSettings/SettingsEffectVignetteFilter.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "media/ProcessingSettings/SettingsSubtitleSoft.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <QString>

#include <utility>
#include <vector>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

namespace {

// One way in which an edit can show up; rows with the same property are alternatives, and one
// match is enough for YES.
struct EffectRow {
    std::string property;
    std::string classId;
    // Empty: settings of that class under any owner.
    std::string effectKey;
};

const std::vector<EffectRow>& EffectTable()
{
    using namespace Proc;
    namespace Keys = Ostrel::EffectKeys;
    // Built at the first call and kept, so it doesn't depend on the order in which constants of
    // other source files are initialised.
    static const std::vector<EffectRow> table {
        { "EFFECT_STABILIZE", SettingsEffectStabilizer::CLASS_ID, "" },
        { "EFFECT_VIDEO_ADJUSTMENTS", DeprecatedSettingsEffectDenoiseChromaLuma::CLASS_ID, "" },
        { "EFFECT_VIDEO_ADJUSTMENTS", SettingsEffectMagicEnhance::CLASS_ID, "" },
        { "EFFECT_CAPTIONS", SettingsWatermarkMixer::CLASS_ID, Keys::GUI_EFFECT_CAPTIONS },
        // The captions and image watermark panels keep settings classes of their own too.
        { "EFFECT_CAPTIONS", CaptionsSettings::CLASS_ID, "" },
        { "EFFECT_WATERMARK", SettingsWatermarkMixer::CLASS_ID, Keys::GUI_EFFECT_WATERMARK },
        { "EFFECT_WATERMARK", ImageWatermarkSettings::CLASS_ID, "" },
        { "EFFECT_CROP", SettingsEffectCrop::CLASS_ID, Keys::GUI_EFFECT_CROP },
        { "EFFECT_ROTATE", SettingsEffectTranspose::CLASS_ID, Keys::GUI_EFFECT_ROTATE },
        { "EFFECT_FLIP", SettingsEffectFlip::CLASS_ID, "" },
        { "EFFECT_FILL", SettingsEffectFixVertVideo::CLASS_ID, "" },
        { "EFFECT_FISH_EYE", SettingsEffectFishEye::CLASS_ID, "" },
        { "EFFECT_B&W", SettingsEffectRetroColors::CLASS_ID, "" },
        { "EFFECT_VIGNETTE", SettingsEffectVignetteFilter::CLASS_ID, "" },
        { "EFFECT_SHARPEN", SettingsEffectSharpen::CLASS_ID, "" },
    };
    return table;
}

std::shared_ptr<Proc::Settings> Find(
    const Proc::SettingsEditStream& stream, const std::string& classId, const std::string& effectKey)
{
    // With a key, the stream is asked for the class under that owner alone. The captions and the
    // image watermark both use SettingsWatermarkMixer, so without the key one would be reported as
    // the other.
    if (!effectKey.empty()) {
        return stream.GetSettings(classId, effectKey);
    }
    for (const Proc::SettingsEditStream::Entry& entry : stream.GetAllSettings()) {
        // Entries without settings are passed over, so a later entry of the same class can still
        // match.
        if (entry.classId == classId && entry.settings) {
            return entry.settings;
        }
    }
    return nullptr;
}

bool AnyHolds(const std::vector<Proc::SettingsEditStreamPtr>& streams, const std::string& classId,
    const std::string& effectKey = std::string())
{
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        // The list may hold null streams; they are skipped before Find gets a reference to them.
        if (stream && Find(*stream, classId, effectKey)) {
            return true;
        }
    }
    return false;
}

const char* YesNo(bool value)
{
    return value ? "YES" : "NO";
}

} // namespace

EffectsFiller::EffectsFiller(std::weak_ptr<DataItem> item)
    : m_item(std::move(item))
{
}

void EffectsFiller::appendParams(std::map<std::string, std::string>& params)
{
    // The lock keeps the item alive until the method returns, even if its last other owner lets go
    // meanwhile.
    const std::shared_ptr<DataItem> item = m_item.lock();
    if (!item) {
        return;
    }
    using namespace Proc;
    const std::vector<SettingsEditStreamPtr> video = item->GetVideoStreams();
    // With no video streams the properties of the table are left out altogether, which differs
    // from NO: a picture without that edit.
    if (!video.empty()) {
        std::map<std::string, bool> found;
        for (const EffectRow& row : EffectTable()) {
            // Rows of one property are joined by OR, and a missing entry starts as false. If only
            // SettingsEffectMagicEnhance is held, the denoise row gives false and the next row
            // turns EFFECT_VIDEO_ADJUSTMENTS into YES. Once true, the search is not repeated.
            found[row.property] = found[row.property] || AnyHolds(video, row.classId, row.effectKey);
        }
        for (const auto& entry : found) {
            params[entry.first] = YesNo(entry.second);
        }
    }

    bool hasColorFilter = false;
    bool elGreco = false;
    bool wood = false;
    for (const SettingsEditStreamPtr& stream : video) {
        const auto filter
            = stream ? std::dynamic_pointer_cast<SettingsEffectColorFilter>(Find(*stream, SettingsEffectColorFilter::CLASS_ID, ""))
                     : nullptr;
        if (filter) {
            // A color filter makes both looks appear: type 5 alone gives YES and NO, type 33 alone
            // NO and YES, another type NO twice. Without a filter, neither property is written.
            hasColorFilter = true;
            elGreco = elGreco || filter->filterType == 5;
            wood = wood || filter->filterType == 33;
        }
    }
    if (hasColorFilter) {
        params["EFFECT_EL_GRECO"] = YesNo(elGreco);
        params["EFFECT_WOOD"] = YesNo(wood);
    }

    const std::vector<SettingsEditStreamPtr> audio = item->GetAudioStreams();
    params["EFFECT_AUDIO_ADJUSTMENTS"]
        = YesNo(AnyHolds(audio, SettingsFilterAudioVolume::CLASS_ID) || AnyHolds(audio, SettingsAudioNoiseGate::CLASS_ID));

    const ModelItemWithStreamsPtr model = item->GetModelItemWithStreams();
    const auto cut = model ? std::dynamic_pointer_cast<SettingsFilterCutController>(
                         model->GetSettings(SettingsFilterCutController::CLASS_ID))
                           : nullptr;
    // Cut settings that exist but are disabled count as NO, and so does an item without a model.
    params["EFFECT_CUT"] = YesNo(cut && cut->IsEnabled());

    params["EFFECT_SUBTITLE"] = "NO";
    for (const SettingsEditStreamPtr& stream : video) {
        const auto mixer = stream
            ? std::dynamic_pointer_cast<SettingsSubtitleMixer>(Find(*stream, SettingsSubtitleMixer::CLASS_ID, ""))
            : nullptr;
        if (mixer) {
            const std::string encoding = QString::fromStdString(mixer->GetEncoding()).toUpper().toStdString();
            // An empty encoding is sent as AUTO, others in upper case, so utf-8 becomes UTF-8.
            params["SUBTITLE_ENCODING"] = encoding.empty() ? std::string("AUTO") : encoding;
            params["EFFECT_SUBTITLE"] = "YES";
            // The first mixer found supplies the encoding; later streams are not looked at.
            break;
        }
    }

    params["EFFECT_SOFT_SUBTITLE"] = "NO";
    const auto soft = model
        ? std::dynamic_pointer_cast<SettingsSubtitleSoft>(model->GetSettings(SettingsSubtitleSoft::CLASS_ID))
        : nullptr;
    // Settings with an empty track list count as NO, and the track count is then left out.
    if (soft && !soft->GetTracks().empty()) {
        params["EFFECT_SOFT_SUBTITLE"] = "YES";
        params["ADDED_SUBTITLE_TRACK_COUNT"] = std::to_string(soft->GetTracks().size());
    }
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
