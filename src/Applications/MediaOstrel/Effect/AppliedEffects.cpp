/*
 * Maps the settings objects found on an item's streams to the editing tools that own them, and
 * uses that one mapping to find, remove, copy and compare a tool's edit. Two tables tie class ids
 * and an owner to a group and a tool id; finding and removing walk them directly, while copying
 * and comparing first reduce them to (class, owner) pairs. Trim and subtitles keep state outside
 * the streams, so the public functions branch for them. A stream setting missing from the tables
 * is invisible to all four operations. Group names for display are translated separately, by key.
 */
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
#include "media/ProcessingSettings/SettingsSubtitleSoft.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

#include <vector>

namespace Zelmar::Ostrel {

namespace {

namespace Keys = EffectKeys;

// Links what is looked up, the classes under the owner in name, to what is reported, the group and
// the tool id. Rows may share a class and differ only in owner, as the captions and watermark rows
// do.
struct Row {
    std::vector<std::string> classes; // the first one found counts
    std::string name;
    std::string group;
    std::string id;
};

const std::vector<Row>& VideoRows()
{
    // Built on the first call, so the key strings are read then and not during static
    // initialization, whose order across source files is unspecified. Several rows may carry one
    // tool id: the transpose and flip rows both belong to the rotate tool, so that tool's removal
    // clears both.
    static const std::vector<Row> rows = {
        { { Proc::SettingsEffectStabilizer::CLASS_ID }, "", Keys::GROUP_STABILIZE_VIDEO, Keys::GUI_EFFECT_STABILIZER },
        { { Proc::DeprecatedSettingsEffectDenoiseChromaLuma::CLASS_ID }, "", Keys::GROUP_ADJUST_VIDEO,
            Keys::GUI_EFFECT_ADJUST_COLORS },
        { { Proc::SettingsEffectMagicEnhance::CLASS_ID }, "", Keys::GROUP_ADJUST_VIDEO,
            Keys::GUI_EFFECT_ADJUST_COLORS },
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
    // Kept apart from the video rows so that these classes are looked up on audio streams only.
    // Either row alone marks the audio tool as applied.
    static const std::vector<Row> rows = {
        { { Proc::SettingsFilterAudioVolume::CLASS_ID }, "", Keys::GROUP_ADJUST_AUDIO, Keys::GUI_EFFECT_ADJUST_AUDIO },
        { { Proc::SettingsAudioNoiseGate::CLASS_ID }, "", Keys::GROUP_ADJUST_AUDIO, Keys::GUI_EFFECT_ADJUST_AUDIO },
    };
    return rows;
}

// Adds to groups without clearing it, so the video and audio passes can share one map. The inner
// set drops repeats: transpose and flip on the same stream, or on two streams, still give one
// rotate id in the transform group.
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
                    // One hit settles the row. The break leaves only the class loop, so the
                    // remaining rows are still tested on this stream.
                    break;
                }
            }
        }
    }
}

void Remove(
    const std::vector<Proc::SettingsEditStreamPtr>& streams, const std::vector<Row>& rows, const std::string& id)
{
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        if (!stream) {
            continue;
        }
        for (const Row& row : rows) {
            if (row.id != id) {
                continue;
            }
            // Every class of the row is removed, with no stop at the first as in Collect: a stream
            // may hold several of them at once, for example a sharpen and a vignette.
            for (const std::string& classId : row.classes) {
                stream->RemoveSettings(classId, row.name);
            }
        }
    }
}

// The (class, owner) pairs a tool writes on the streams of one kind.
std::vector<std::pair<std::string, std::string>> Entries(const std::vector<Row>& rows, const std::string& id)
{
    // For the rotate tool the video table gives two pairs, transpose and flip, both under the
    // rotate owner. The audio table gives none, so no audio setting is then copied or compared.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const Row& row : rows) {
        if (row.id == id) {
            for (const std::string& classId : row.classes) {
                entries.emplace_back(classId, row.name);
            }
        }
    }
    return entries;
}

// Pairs the streams by position, so both items must list corresponding streams in the same order,
// as an item and its clone would. Afterwards each target stream matches its source for the given
// entries, and its other settings are untouched.
void CopyStreams(const std::vector<Proc::SettingsEditStreamPtr>& from,
    const std::vector<Proc::SettingsEditStreamPtr>& to, const std::vector<std::pair<std::string, std::string>>& entries)
{
    for (std::size_t index = 0; index < to.size(); ++index) {
        const Proc::SettingsEditStreamPtr& target = to[index];
        // A target stream without a counterpart gets a null source, which clears the entries: with
        // one source stream and two targets, index 1 loses them.
        const Proc::SettingsEditStreamPtr source = index < from.size() ? from[index] : nullptr;
        for (const auto& [classId, owner] : entries) {
            const std::shared_ptr<Proc::Settings> settings = source ? source->GetSettings(classId, owner) : nullptr;
            if (settings) {
                // Cloned so that the two items never share one settings object; otherwise a later
                // edit of the working copy would change the list item as well.
                target->SetSettings(settings->Clone(), owner);
            } else {
                target->RemoveSettings(classId, owner);
            }
        }
    }
}

bool SameStreams(const std::vector<Proc::SettingsEditStreamPtr>& a, const std::vector<Proc::SettingsEditStreamPtr>& b,
    const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Differing stream counts make the items unequal even when entries is empty, and the check
    // keeps the index valid for both lists below.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < a.size(); ++index) {
        for (const auto& [classId, owner] : entries) {
            const std::shared_ptr<Proc::Settings> x = a[index]->GetSettings(classId, owner);
            const std::shared_ptr<Proc::Settings> y = b[index]->GetSettings(classId, owner);
            // The first test catches a setting present on one side only. Past it both are null or
            // both are set, so y can be dereferenced whenever x is; two nulls count as equal.
            if (bool(x) != bool(y) || (x && !x->IsEqual(*y))) {
                return false;
            }
        }
    }
    return true;
}

std::set<int> EnabledSubtitleStreams(const DataItem& item)
{
    // A set, so that comparing two items ignores the order in which their subtitle streams are
    // listed.
    std::set<int> enabled;
    for (const ModelStreamInfo& info : item.GetSubtitleStreamsInfo()) {
        if (item.GetStreamEnabled(info.streamId)) {
            enabled.insert(info.streamId);
        }
    }
    return enabled;
}

std::shared_ptr<Proc::Settings> SoftSubtitles(const DataItem& item)
{
    const Proc::ModelItemWithStreamsPtr model = item.GetModelItemWithStreams();
    // Soft subtitles are held by the item's model, not by a stream, so the row tables cannot cover
    // them. Null means either no model or no such settings.
    return model ? model->GetSettings(Proc::SettingsSubtitleSoft::CLASS_ID) : nullptr;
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
        // The presence of the cut controller is not enough: a disabled one does not count as a
        // trim.
        if (cut && cut->IsEnabled()) {
            groups[Keys::GROUP_TRIM].insert(Keys::FILTER_CUT_CONTROLLER);
        }
    }
    // Subtitles the output carries as tracks are an edit of the subtitles tool as much as burnt-in ones.
    if (SoftSubtitles(item) || !EnabledSubtitleStreams(item).empty()) {
        groups[Keys::GROUP_SUBTITLES].insert(Keys::GUI_EFFECT_SUBTITLES);
    }
    return groups;
}

void RemoveToolSettings(DataItem& item, const std::string& toolId)
{
    // No table row names the trim tool; its edit is the item's segments, so the stream passes
    // below are skipped.
    if (toolId == Keys::FILTER_CUT_CONTROLLER) {
        item.ResetCutIntervals();
        return;
    }
    // An id that matches no row changes nothing on the streams.
    Remove(item.GetVideoStreams(), VideoRows(), toolId);
    Remove(item.GetAudioStreams(), AudioRows(), toolId);
    if (toolId == Keys::GUI_EFFECT_SUBTITLES) {
        for (const ModelStreamInfo& info : item.GetSubtitleStreamsInfo()) {
            item.DisableStream(info.streamId);
        }
        if (SubtitlesManager* manager = item.GetSubtitlesManager()) {
            // Index 0 is also what HaveSameToolSettings takes for an item without a manager.
            manager->SetStreamChecked(0);
        }
        item.GetModelItemWithStreams()->RemoveSettings(Proc::SettingsSubtitleSoft::CLASS_ID);
    }
}

void CopyToolSettings(const DataItem& from, DataItem& to, const std::string& toolId)
{
    if (&from == &to) {
        return;
    }
    if (toolId == Keys::FILTER_CUT_CONTROLLER) {
        // The segments decide the cut filter: setting them writes it anew.
        const std::vector<Entities::CutInterval> segments = from.GetCutIntervals();
        // No segments on the source means no trim, so the target has to drop its own and not keep
        // them.
        if (segments.empty()) {
            to.ResetCutIntervals();
        } else {
            to.SetCutIntervals(segments);
        }
        return;
    }
    CopyStreams(from.GetVideoStreams(), to.GetVideoStreams(), Entries(VideoRows(), toolId));
    CopyStreams(from.GetAudioStreams(), to.GetAudioStreams(), Entries(AudioRows(), toolId));
    if (toolId == Keys::GUI_EFFECT_SUBTITLES) {
        const std::set<int> enabled = EnabledSubtitleStreams(from);
        // Matched by stream id, not by position. With 3 and 5 enabled on the source and 3 and 4
        // present on the target, 3 is enabled, 4 is disabled and 5 is ignored.
        for (const ModelStreamInfo& info : to.GetSubtitleStreamsInfo()) {
            if (enabled.count(info.streamId)) {
                to.EnableStream(info.streamId);
            } else {
                to.DisableStream(info.streamId);
            }
        }
        // If either item lacks a manager, the target's checked index stays as it is.
        if (from.GetSubtitlesManager() && to.GetSubtitlesManager()) {
            to.GetSubtitlesManager()->SetStreamChecked(from.GetSubtitlesManager()->GetCurrentIndexChecked());
        }
        const Proc::ModelItemWithStreamsPtr model = to.GetModelItemWithStreams();
        if (const std::shared_ptr<Proc::Settings> soft = SoftSubtitles(from)) {
            model->SetSettings(soft->Clone());
        } else {
            // Without this, a target that had soft subtitles would keep them after the source
            // dropped its own.
            model->RemoveSettings(Proc::SettingsSubtitleSoft::CLASS_ID);
        }
    }
}

bool HaveSameToolSettings(const DataItem& a, const DataItem& b, const std::string& toolId)
{
    if (&a == &b) {
        return true;
    }
    if (toolId == Keys::FILTER_CUT_CONTROLLER) {
        // Compares the whole segment lists, so a different split or order counts as a difference.
        return a.GetCutIntervals() == b.GetCutIntervals();
    }
    if (!SameStreams(a.GetVideoStreams(), b.GetVideoStreams(), Entries(VideoRows(), toolId))
        || !SameStreams(a.GetAudioStreams(), b.GetAudioStreams(), Entries(AudioRows(), toolId))) {
        return false;
    }
    if (toolId == Keys::GUI_EFFECT_SUBTITLES) {
        const std::shared_ptr<Proc::Settings> x = SoftSubtitles(a);
        const std::shared_ptr<Proc::Settings> y = SoftSubtitles(b);
        const std::size_t checkedA = a.GetSubtitlesManager() ? a.GetSubtitlesManager()->GetCurrentIndexChecked() : 0;
        const std::size_t checkedB = b.GetSubtitlesManager() ? b.GetSubtitlesManager()->GetCurrentIndexChecked() : 0;
        // All four parts of the subtitle choice must agree: enabled streams, checked index,
        // presence of soft settings, and their content when both have them.
        return EnabledSubtitleStreams(a) == EnabledSubtitleStreams(b) && checkedA == checkedB && bool(x) == bool(y)
            && (!x || x->IsEqual(*y));
    }
    return true;
}

} // namespace Zelmar::Ostrel

namespace Zelmar {

QString EffectGroupDisplayName(const QString& groupKey)
{
    // QT_TRANSLATE_NOOP only marks the text for translation and leaves the English literal, so the
    // static map is not tied to the language in use when it is built.
    static const std::map<QString, const char*> names = {
        { QStringLiteral("Trim"), QT_TRANSLATE_NOOP("QObject", "Trim") },
        { QStringLiteral("TransformVideo"), QT_TRANSLATE_NOOP("QObject", "Transform video") },
        { QStringLiteral("StabilizeVideo"), QT_TRANSLATE_NOOP("QObject", "Stabilize video") },
        { QStringLiteral("Watermark"), QT_TRANSLATE_NOOP("QObject", "Watermark") },
        { QStringLiteral("Crop"), QT_TRANSLATE_NOOP("QObject", "Crop") },
        { QStringLiteral("AdjustVideo"), QT_TRANSLATE_NOOP("QObject", "Adjust video") },
        { QStringLiteral("AdjustAudio"), QT_TRANSLATE_NOOP("QObject", "Adjust audio") },
        { QStringLiteral("Subtitles"), QT_TRANSLATE_NOOP("QObject", "Subtitles") },
        { QStringLiteral("Effects"), QT_TRANSLATE_NOOP("QObject", "Effects") },
        { QStringLiteral("Upscaling"), QT_TRANSLATE_NOOP("QObject", "Upscaling") },
    };
    const auto found = names.find(groupKey);
    // Translated at each call, so a language switch takes effect. The context must match the one
    // in the table, or the translation is not found.
    return found == names.end() ? QString() : QCoreApplication::translate("QObject", found->second);
}

} // namespace Zelmar
