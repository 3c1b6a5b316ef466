/*
 * Turns actions in the main window into tracker events, each call standing alone and sending at
 * most one. Several actions share an event name and are told apart by its properties. Nothing is
 * remembered between calls except constant name tables, and only the quality dialog looks up an
 * item. Without a tracker nothing is sent.
 */
#include "Statistics/StatisticsHandler.h"

#include "Statistics/StatisticsHandlerInternal.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSource.h"
#include "media/OstrelCore/PresetKinds.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"

namespace Zelmar {

using namespace StatisticsHandlerInternal;

void StatisticsHandler::OnSubtitlesSaved()
{
    if (m_tracker) {
        // The event is shared with OnFileSubtitlesChanged: SAVE marks a written file, APPLY_TO_ALL
        // a changed selection.
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_SUBTITLES_CHANGE", { { "SAVE", "YES" } });
    }
}

void StatisticsHandler::OnFileAudioChanged()
{
    if (m_tracker) {
        // OnItemStatusChanged sends the same event without properties when an item's audio stream
        // counts differ; APPLY_TO_ALL tells this one apart.
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_AUDIO_CHANGE", { { "APPLY_TO_ALL", "YES" } });
    }
}

void StatisticsHandler::OnFileSizeChanged()
{
    if (m_tracker) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_SIZE_CHANGE", { { "APPLY_TO_ALL", "YES" } });
    }
}

void StatisticsHandler::OnFileSubtitlesChanged()
{
    if (m_tracker) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_SUBTITLES_CHANGE", { { "APPLY_TO_ALL", "YES" } });
    }
}

void StatisticsHandler::OnBitrateTypeChanged(int vbr)
{
    if (m_tracker) {
        // Any nonzero value counts as VBR.
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_SIZE_CHANGE", { { "BITRATE_TYPE", vbr != 0 ? "VBR" : "CBR" } });
    }
}

void StatisticsHandler::OnQualityDialogShown(std::uint32_t uid)
{
    if (!m_tracker) {
        return;
    }
    // Stays empty when the item is not found; the dialog is reported all the same.
    std::string type;
    if (const std::shared_ptr<DataItem> item = m_items.GetItem(uid)) {
        const TrimmedPreset preset = item->GetTrimmedPreset();
        // The order decides for a preset that passes both tests: still image wins over audio.
        // VIDEO is what remains when neither holds.
        type = Utils::IsStillImagePreset(preset) ? "IMAGE" : Utils::IsAudioPreset(preset) ? "AUDIO" : "VIDEO";
    }
    m_tracker->TrackEvent("MAIN_WINDOW_FILE_SIZE_CHANGE", { { "SHOWN", "YES" }, { "DIALOG_TYPE", type } });
}

void StatisticsHandler::OnAppliedEffectsClicked()
{
    if (m_tracker) {
        m_tracker->TrackEvent("APPLIED_EFFECTS_CLICKED", {});
    }
}

void StatisticsHandler::OnEffectsUndone(const std::string& tool)
{
    if (!m_tracker) {
        return;
    }
    static const std::map<std::string, std::string> names {
        { "Trim", "TRIM_REMOVE" },
        { "TransformVideo", "ROTATE_REMOVE" },
        { "StabilizeVideo", "STABILIZATION_REMOVE" },
        { "Watermark", "WATERMARK_REMOVE" },
        { "Crop", "CROP_REMOVE" },
        { "AdjustVideo", "ADJUSTMENTS_REMOVE" },
        { "AdjustAudio", "AUDIO_REMOVE" },
        { "Subtitles", "SUBTITLES_REMOVE" },
        { "Effects", "EFFECTS_REMOVE" },
        { "Upscaling", "EFFECT_UPSCALE" },
    };
    const auto name = names.find(tool);
    // The tool is carried in the property name, not the value: "Crop" sends CROP_REMOVE as YES. A
    // tool outside the table still sends the event, under the fallback name.
    m_tracker->TrackEvent("UNDO_EFFECTS_MAIN_WINDOW", { { name != names.end() ? name->second : "", "YES" } });
}

void StatisticsHandler::OnFolderAdded(int fileCount, bool subfolder)
{
    if (m_tracker) {
        m_tracker->TrackEvent(
            "FOLDER_ADDED", { { "FILE_COUNT", std::to_string(fileCount) }, { "SUBFOLDER", YesNo(subfolder) } });
    }
}

void StatisticsHandler::OnToolsClicked(const std::string& tool)
{
    if (!m_tracker) {
        return;
    }
    static const std::map<std::string, std::string> names {
        { "$$FILTER_CUT_CONTROLLER$$", "TRIM_TAB" },
        { "$$GUI_EFFECT_ROTATE$$", "ROTATE_TAB" },
        { "$$GUI_EFFECT_STABILIZER$$", "STABILIZATION_TAB" },
        { "$$GUI_EFFECT_WATERMARK$$", "WATERMARK_TAB" },
        { "$$GUI_EFFECT_CROP$$", "CROP_TAB" },
        { "$$GUI_EFFECT_ADJUST_COLORS$$", "ADJUSTMENTS_TAB" },
        { "$$GUI_EFFECT_ADJUST_AUDIO$$", "AUDIO_TAB" },
        { "$$GUI_EFFECT_SUBTITLES", "SUBTITLES_TAB" },
        { "$$GUI_EFFECT_EFFECTS$$", "EFFECTS_TAB" },
        { "WATCH_FOLDER_TOOLS_ACTION", "WF_CLICKED" },
    };
    const auto name = names.find(tool);
    // One event name serves the whole tools panel, with the tool in the property name:
    // "$$GUI_EFFECT_CROP$$" sends CROP_TAB as YES.
    m_tracker->TrackEvent("TOOLS_CLICKED", { { name != names.end() ? name->second : "", "YES" } });
}

void StatisticsHandler::OnPresetsTabClicked(int tab)
{
    if (!m_tracker) {
        return;
    }
    static const char* const names[] = { "POPULAR", "DEVICES", "VIDEO", "AUDIO", "IMAGES", "CUSTOM" };
    // The bound 6 is the length of the table, so a new tab needs both changed. Tab 2 gives VIDEO;
    // a negative or larger number skips the array access and the event still goes out.
    const std::string name = tab >= 0 && tab < 6 ? names[tab] : "";
    m_tracker->TrackEvent("PRESETS_TAB_CLICKED", { { name, "YES" } });
}

void StatisticsHandler::OnDeviceDetectClicked()
{
    if (m_tracker) {
        m_tracker->TrackEvent("DEVICE_DETECT_CLICKED", {});
    }
}

void StatisticsHandler::OnDeviceDetected(bool detected)
{
    if (m_tracker) {
        // The outcome picks the event name and is not sent as a property.
        m_tracker->TrackEvent(detected ? "DEVICE_DETECTED" : "DEVICE_NOT_DETECTED", {});
    }
}

void StatisticsHandler::OnEditorLaunched(bool editor, bool testFile)
{
    // A launch with editor false is not reported, whatever testFile says.
    if (!m_tracker || !editor) {
        return;
    }
    Properties properties;
    // The property is left out for an ordinary launch instead of being sent as NO.
    if (testFile) {
        properties["TEST_FILE_LAUNCH"] = "YES";
    }
    m_tracker->TrackEvent("EDITOR_LAUNCH", properties);
}

} // namespace Zelmar
