#include "Effect/AppliedEffects.h"

#include "Constants/EffectKeys.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/DeprecatedSettingsEffectDenoiseChromaLuma.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsAudioNoiseGate.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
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
#include "media/ProcessingSettings/SettingsResizer.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <vector>

namespace Zelmar::Ostrel {

namespace {

namespace Keys = EffectKeys;

struct Row {
    std::vector<std::string> classes; // the first one found counts
    std::string name;
    std::string group;
    std::string id;
};

const std::vector<Row>& VideoRows()
{
    static const std::vector<Row> rows = {
        { { Proc::SettingsEffectStabilizer::CLASS_ID }, "", Keys::GROUP_STABILIZE_VIDEO, Keys::GUI_EFFECT_STABILIZER },
        { { Proc::DeprecatedSettingsEffectDenoiseChromaLuma::CLASS_ID }, "", Keys::GROUP_ADJUST_VIDEO,
            Keys::GUI_EFFECT_ADJUST_COLORS },
        { { Proc::SettingsEffectMagicEnhance::CLASS_ID }, "", Keys::GROUP_ADJUST_VIDEO, Keys::GUI_EFFECT_ADJUST_COLORS },
        { { Proc::SettingsSubtitleMixer::CLASS_ID }, "", Keys::GROUP_SUBTITLES, Keys::GUI_EFFECT_SUBTITLES },
        { { Proc::SettingsWatermarkMixer::CLASS_ID }, Keys::GUI_EFFECT_CAPTIONS, Keys::GROUP_WATERMARK,
            Keys::GUI_EFFECT_CAPTIONS },
        { { Proc::SettingsWatermarkMixer::CLASS_ID }, Keys::GUI_EFFECT_WATERMARK, Keys::GROUP_WATERMARK,
            Keys::GUI_EFFECT_WATERMARK },
        { { Proc::SettingsEffectCrop::CLASS_ID }, Keys::GUI_EFFECT_CROP, Keys::GROUP_CROP, Keys::GUI_EFFECT_CROP },
        { { Proc::SettingsEffectTranspose::CLASS_ID }, Keys::GUI_EFFECT_ROTATE, Keys::GROUP_TRANSFORM_VIDEO,
            Keys::GUI_EFFECT_ROTATE },
        { { Proc::SettingsEffectFlip::CLASS_ID }, Keys::GUI_EFFECT_ROTATE, Keys::GROUP_TRANSFORM_VIDEO,
            Keys::GUI_EFFECT_ROTATE },
        { { Proc::SettingsEffectColorFilter::CLASS_ID, Proc::SettingsEffectFishEye::CLASS_ID,
              Proc::SettingsEffectFixVertVideo::CLASS_ID, Proc::SettingsEffectSharpen::CLASS_ID,
              Proc::SettingsEffectVignetteFilter::CLASS_ID, Proc::SettingsEffectRetroColors::CLASS_ID },
            "", Keys::GROUP_EFFECTS, Keys::GUI_EFFECT_EFFECTS },
        { { Proc::SettingsResizer::CLASS_ID }, "", Keys::GROUP_UPSCALING, Keys::GROUP_UPSCALING },
    };
    return rows;
}

const std::vector<Row>& AudioRows()
{
    static const std::vector<Row> rows = {
        { { Proc::SettingsFilterAudioVolume::CLASS_ID }, "", Keys::GROUP_ADJUST_AUDIO, Keys::GUI_EFFECT_ADJUST_AUDIO },
        { { Proc::SettingsAudioNoiseGate::CLASS_ID }, "", Keys::GROUP_ADJUST_AUDIO, Keys::GUI_EFFECT_ADJUST_AUDIO },
    };
    return rows;
}

void Collect(const std::vector<Proc::SettingsEditStreamPtr>& streams, const std::vector<Row>& rows,
    std::map<std::string, std::set<std::string>>& groups)
{
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        if (!stream) {
            continue;
        }
        for (const Row& row : rows) {
            for (const std::string& classId : row.classes) {
                if (stream->GetSettings(classId, row.name)) {
                    groups[row.group].insert(row.id);
                    break;
                }
            }
        }
    }
}

void Remove(const std::vector<Proc::SettingsEditStreamPtr>& streams, const std::vector<Row>& rows, const std::string& id)
{
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        if (!stream) {
            continue;
        }
        for (const Row& row : rows) {
            if (row.id != id) {
                continue;
            }
            for (const std::string& classId : row.classes) {
                stream->RemoveSettings(classId, row.name);
            }
        }
    }
}

} // namespace

std::map<std::string, std::set<std::string>> FindAppliedEffectGroups(const DataItem& item)
{
    std::map<std::string, std::set<std::string>> groups;
    Collect(item.GetVideoStreams(), VideoRows(), groups);
    Collect(item.GetAudioStreams(), AudioRows(), groups);
    if (const Proc::ModelItemWithStreamsPtr model = item.GetModelItemWithStreams()) {
        const auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
            model->GetSettings(Proc::SettingsFilterCutController::CLASS_ID));
        if (cut && cut->IsEnabled()) {
            groups[Keys::GROUP_TRIM].insert(Keys::FILTER_CUT_CONTROLLER);
        }
    }
    return groups;
}

void RemoveToolSettings(DataItem& item, const std::string& toolId)
{
    if (toolId == Keys::FILTER_CUT_CONTROLLER) {
        item.ResetCutIntervals();
        return;
    }
    Remove(item.GetVideoStreams(), VideoRows(), toolId);
    Remove(item.GetAudioStreams(), AudioRows(), toolId);
}

} // namespace Zelmar::Ostrel
