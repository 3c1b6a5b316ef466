/*
 * Builds the video and audio sources that the player shows for one item, either as the source with
 * the visible tools' edits or as the conversion's output. Build checks the input file, chooses the
 * streams, filters each stream's settings through ViewSettings, has ProcessingFilterMapper turn
 * them into filter steps, and hands the finished plan to a view source. The mode decides most of
 * the differences: an output view follows the preset, the cut ranges and the settings not excluded
 * for the mode, while a source view plays one default segment and needs a visible tool for each
 * setting. The video and audio sources of one view share a single stream kind filter.
 */
#include "media/OstrelCore/ViewStreamsBuilder.h"

#include "base/Exception/Exception.h"
#include "media/Engine/JobRunner.h"
#include "media/Engine/ViewSourceAudio.h"
#include "media/Engine/ViewSourceVideo.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"
#include "media/ProcessingSettings/DeprecatedSettingsEffectDenoiseChromaLuma.h"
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
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace Zelmar {
namespace OstrelCore {

namespace {

// Which settings each tool of the item editor writes, and under which owner id (empty: any). The
// source view applies only the settings of the tools visible in it.
struct ToolSetting {
    const char* toolId;
    // A reference to the settings class's own string, not a copy. It also makes rows impossible to
    // assign, so the table cannot be sorted or have rows erased.
    const std::string& classId;
    const char* ownerId;
};

const std::vector<ToolSetting>& ToolTable()
{
    // A tool has one row for each settings class it writes. Watermark and captions write the same
    // class, so only the owner id tells their entries apart.
    static const std::vector<ToolSetting> table {
        { "$$GUI_EFFECT_CROP$$", Proc::SettingsEffectCrop::CLASS_ID, "" },
        { "$$GUI_EFFECT_ROTATE$$", Proc::SettingsEffectTranspose::CLASS_ID, "" },
        { "$$GUI_EFFECT_ROTATE$$", Proc::SettingsEffectFlip::CLASS_ID, "" },
        { "$$GUI_EFFECT_ADJUST_COLORS$$", Proc::SettingsEffectMagicEnhance::CLASS_ID, "" },
        { "$$GUI_EFFECT_ADJUST_COLORS$$", Proc::DeprecatedSettingsEffectDenoiseChromaLuma::CLASS_ID, "" },
        { "$$GUI_EFFECT_ADJUST_AUDIO$$", Proc::SettingsFilterAudioVolume::CLASS_ID, "" },
        { "$$GUI_EFFECT_ADJUST_AUDIO$$", Proc::SettingsAudioNoiseGate::CLASS_ID, "" },
        { "$$GUI_EFFECT_EFFECTS$$", Proc::SettingsEffectFixVertVideo::CLASS_ID, "" },
        { "$$GUI_EFFECT_EFFECTS$$", Proc::SettingsEffectFishEye::CLASS_ID, "" },
        { "$$GUI_EFFECT_EFFECTS$$", Proc::SettingsEffectColorFilter::CLASS_ID, "" },
        { "$$GUI_EFFECT_EFFECTS$$", Proc::SettingsEffectVignetteFilter::CLASS_ID, "" },
        { "$$GUI_EFFECT_EFFECTS$$", Proc::SettingsEffectRetroColors::CLASS_ID, "" },
        { "$$GUI_EFFECT_EFFECTS$$", Proc::SettingsEffectSharpen::CLASS_ID, "" },
        { "$$GUI_EFFECT_STABILIZER$$", Proc::SettingsEffectStabilizer::CLASS_ID, "" },
        { "$$GUI_EFFECT_WATERMARK$$", Proc::SettingsWatermarkMixer::CLASS_ID, "$$GUI_EFFECT_WATERMARK$$" },
        { "$$GUI_EFFECT_CAPTIONS$$", Proc::SettingsWatermarkMixer::CLASS_ID, "$$GUI_EFFECT_CAPTIONS$$" },
        { "$$GUI_EFFECT_SUBTITLES", Proc::SettingsSubtitleMixer::CLASS_ID, "" },
    };
    return table;
}

// An entry whose class stands in no row counts as hidden. A watermark mixer entry owned by the
// captions tool shows only while captions are visible, even if the watermark tool is visible too.
bool ShownByVisibleTool(const Proc::SettingsEditStream::Entry& entry, const std::set<std::string>& visible)
{
    return std::any_of(ToolTable().begin(), ToolTable().end(), [&](const ToolSetting& tool) {
        return tool.classId == entry.classId && (!*tool.ownerId || entry.ownerId == tool.ownerId)
            && visible.count(tool.toolId) != 0;
    });
}

// The settings of the stream that the view shows, the very objects, in their order.
Proc::SettingsEditStreamPtr ViewSettings(const Proc::SettingsEditStreamPtr& edit, int kind, int streamId,
    Proc::PlayMode mode, bool output, const std::set<std::string>& visible)
{
    Proc::SettingsEditStreamPtr shown = Proc::SettingsEditStream::Create(kind, streamId);
    // A stream without edits gives an empty settings stream of the right kind and id rather than
    // null.
    if (!edit) {
        return shown;
    }
    const std::vector<std::string> excluded = edit->GetExcludedSettings(mode);
    for (const Proc::SettingsEditStream::Entry& entry : edit->GetAllSettings()) {
        // The mode's exclusions hold for source and output views alike; the test on visible tools
        // below applies to the source view alone.
        if (std::find(excluded.begin(), excluded.end(), entry.classId) != excluded.end()) {
            continue;
        }
        if (!output && !ShownByVisibleTool(entry, visible)) {
            continue;
        }
        shown->SetSettings(entry.settings, entry.ownerId);
    }
    return shown;
}

// Returns null when the stream has no edits, which ViewSettings accepts.
Proc::SettingsEditStreamPtr EditStreamOf(const std::vector<Proc::SettingsEditStreamPtr>& edits, int streamId)
{
    for (const auto& edit : edits) {
        if (edit->GetStreamId() == streamId) {
            return edit;
        }
    }
    return nullptr;
}

// The conversion's picture stream; a source view shows the first moving picture even when the
// conversion leaves it out.
const ModelStreamInfo* ChosenVideo(const DataItem& item, const std::vector<ModelStreamInfo>& video, bool output)
{
    const ModelStreamInfo* fallback = nullptr;
    for (const ModelStreamInfo& info : video) {
        if (info.attachedPicture) {
            continue;
        }
        if (item.GetStreamEnabled(info.streamId)) {
            return &info;
        }
        fallback = fallback ? fallback : &info;
    }
    return output ? nullptr : fallback;
}

std::vector<Proc::CutSegment> KeptRanges(const DataItem& item)
{
    const auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        item.GetModelItemWithStreams()->GetSettings(Proc::SettingsFilterCutController::CLASS_ID));
    // With no cut, or with the cut switched off, the answer is one default segment, the same that
    // Build uses for a source view.
    if (!cut || !cut->IsEnabled()) {
        return { Proc::CutSegment {} };
    }
    // Can stay empty when the cut keeps nothing, so callers must not count on a first element.
    std::vector<Proc::CutSegment> ranges;
    for (const auto& range : cut->GetKeptRanges(item.GetSourceMetadata().duration)) {
        ranges.push_back(Proc::CutSegment { range.first, range.second });
    }
    return ranges;
}

// The conversion's input, refused at once when the file is gone or unreadable: the player tells
// that apart from other failures.
Proc::JobInput InputOf(const DataItem& item)
{
    Proc::JobInput input = TranscodeJobBuilder::InputOf(item);
    std::error_code error;
    const std::filesystem::path path(input.path.string());
    // The error code form of exists reports a failed lookup as a missing file instead of throwing
    // its own exception, so both cases end in the IOException below.
    if (!std::filesystem::exists(path, error) || ::access(path.c_str(), R_OK) != 0) {
        ZELMAR_THROW(Core::IOException("The source " + input.path.ToUtf8() + " is gone or cannot be read"));
    }
    return input;
}

// Overlay pictures of the preview live beside the conversion's temporary files.
ioPath OverlayFolder()
{
    const ioPath folder = Proc::JobRunner::DefaultTemporaryDir() / "Preview";
    std::error_code ignored;
    // A failure to create the folder is not reported here.
    std::filesystem::create_directories(folder.string(), ignored);
    return folder;
}

void RemoveFiles(const PathList& files)
{
    for (const ioPath& file : files) {
        // Build calls this while passing on an exception. With an error code, a file that cannot
        // be removed does not replace that exception.
        std::error_code ignored;
        std::filesystem::remove(file.string(), ignored);
    }
}

} // namespace

// A tool can give several classes, as the rotate tool gives transpose and flip. An unknown id
// gives an empty list.
std::vector<std::string> ViewStreamsBuilder::ToolSettingsClasses(const std::string& toolId)
{
    std::vector<std::string> classes;
    for (const ToolSetting& tool : ToolTable()) {
        if (toolId == tool.toolId) {
            classes.push_back(tool.classId);
        }
    }
    return classes;
}

Proc::ViewStreams ViewStreamsBuilder::Build(
    const DataItem& item, Proc::PlayMode mode, const std::set<std::string>& visibleEffectIds)
{
    Proc::ViewStreams view;
    view.streamKindFilter = std::make_shared<Proc::StreamKindFilter>();
    // Comes before the mapping step, so a missing source is refused before overlay pictures are
    // made for it.
    const Proc::JobInput input = InputOf(item);
    const bool output = Proc::IsOutputView(mode);

    // These values serve a source view, and an output view whose item has no preset: both kinds of
    // stream are wanted. A chosen preset replaces them all, together with the item's trimmed
    // settings.
    PresetEncoding preset;
    preset.hasVideo = true;
    preset.hasAudio = true;
    if (output) {
        if (const Conf::IPresetPtr chosen = item.GetPreset()) {
            preset = PresetEncoding::Read(*chosen, item.GetTrimmedPreset());
        }
    }
    const std::vector<Proc::CutSegment> ranges = output ? KeptRanges(item) : std::vector<Proc::CutSegment> { {} };
    const bool image = item.IsImage();
    const bool still = output && preset.still;

    // Kept in a local variable because video points into it.
    const std::vector<ModelStreamInfo> videoInfos = item.GetVideoStreamsInfo();
    const ModelStreamInfo* video = preset.hasVideo ? ChosenVideo(item, videoInfos, output) : nullptr;
    if (video) {
        const Proc::SettingsEditStreamPtr shown = ViewSettings(EditStreamOf(item.GetVideoStreams(), video->streamId),
            Proc::SettingsEditStream::KIND_VIDEO, video->streamId, mode, output, visibleEffectIds);
        // The null stands for the audio settings, which are mapped separately for each audio
        // stream further down.
        ProcessingFilterMapper::Result filters = ProcessingFilterMapper::Map(
            shown, nullptr, ProcessingFilterMapper::PictureOf(*video), preset, OverlayFolder());
        Proc::ViewSourcePlan plan;
        plan.input = input;
        plan.streamIndex = video->streamId;
        plan.chain = filters.video;
        // A step that needs a pass over the whole part first (stabilisation) cannot run while the
        // picture plays: the view shows the rest of the edits without it.
        plan.chain.erase(std::remove_if(plan.chain.begin(), plan.chain.end(),
                             [](const Proc::FilterStep& step) { return step.analysis != nullptr; }),
            plan.chain.end());
        plan.burnInStream = filters.burnInStream;
        plan.temporaryFiles = filters.temporaryFiles;
        plan.singleFrame = image || still;
        // An image does not use the cut ranges.
        plan.segments = image ? std::vector<Proc::CutSegment> { {} } : ranges;
        // A still starts at the first kept range and has an open end: with kept ranges starting at
        // 5000000 and 20000000, the one segment begins at 5000000. If nothing is kept it begins at
        // 0. This comes after the line above, so it also holds for an image source.
        if (still) {
            plan.segments = { Proc::CutSegment {
                ranges.empty() ? 0 : ranges.front().startUs, std::numeric_limits<int64_t>::max() } };
        }
        // If no source comes into being, the overlay files have no user and are deleted here. The
        // plan received a copy of the list, so filters still has it after the plan is moved away.
        try {
            view.video = Proc::ViewSourceVideo::Create(std::move(plan), view.streamKindFilter);
        } catch (...) {
            RemoveFiles(filters.temporaryFiles);
            throw;
        }
    }

    // A single picture has no sound to go with it, so stills and images get no audio sources.
    if (preset.hasAudio && !still && !image) {
        const std::vector<Proc::SettingsEditStreamPtr> edits = item.GetAudioStreams();
        // Only enabled audio streams are used, in a source view as well. That differs from the
        // picture, where ChosenVideo can fall back to a disabled stream.
        for (const ModelStreamInfo& info : item.GetEnabledAudioStreamsInfo()) {
            const Proc::SettingsEditStreamPtr shown = ViewSettings(EditStreamOf(edits, info.streamId),
                Proc::SettingsEditStream::KIND_AUDIO, info.streamId, mode, output, visibleEffectIds);
            Proc::ViewSourcePlan plan;
            plan.input = input;
            plan.streamIndex = info.streamId;
            // Only audio settings go in, so the picture description and the overlay folder are
            // left empty and just the audio chain is taken from the result.
            plan.chain = ProcessingFilterMapper::Map(nullptr, shown, {}, preset, ioPath(), false).audio;
            // The same ranges as for moving video, so picture and sound skip the same parts.
            plan.segments = ranges;
            view.audio.push_back(Proc::ViewSourceAudio::Create(std::move(plan), view.streamKindFilter));
        }
    }
    return view;
}

} // namespace OstrelCore
} // namespace Zelmar
