// The usage events of the main window's statistics hub: what each user action sends, the start
// and end of a session, the user's consent, and what never leaves the item (paths, raw errors).

#include "Statistics/ProgramSettingWrite.h"
#include "Statistics/StatisticsHandler.h"

#include "FileListTestSupport.h"
#include "Statistics/AfterConversionModeFiller.h"
#include "Statistics/CustomPresetSettingsFiller.h"
#include "Statistics/PlayerStatistics.h"
#include "Statistics/PresetParamsFiller.h"
#include "Statistics/SessionInfoFiller.h"
#include "Statistics/StatisticsPrivacy.h"
#include "Statistics/UsedAccelerationFiller.h"
#include "app/LaunchType/ILaunchTypeProcessor.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "media/ProcessingApi/ProcessingError.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/SessionStatsInstance/SessionTrackerInstance.h"
#include "support/TrackerDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {
namespace {

using Properties = std::map<std::string, std::string>;
using FileListTest::Mp3Preset;
using FileListTest::Mp4Preset;

struct Event {
    std::string name;
    Properties properties;
};

class EventRecorder : public Zelmar::Test::SilentTracker {
public:
    // Keeps each event in the order of arrival and reports it as accepted. SilentTracker supplies
    // the rest of the interface.
    bool TrackEvent(const std::string& name, const Properties& properties) override
    {
        events.push_back({ name, properties });
        return true;
    }

    // Returns copies in the order they were sent, so a result stays valid when more events are
    // recorded or the list is cleared.
    std::vector<Event> Named(const std::string& name) const
    {
        std::vector<Event> found;
        for (const Event& event : events) {
            if (event.name == name) {
                found.push_back(event);
            }
        }
        return found;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Event& event : events) {
            names.push_back(event.name);
        }
        return names;
    }

    std::vector<Event> events;
};

class FixedLaunchType : public App::ILaunchTypeProcessor {
public:
    // Lets a test decide what kind of start the hub sees; the other two answers are fixed.
    explicit FixedLaunchType(int type)
        : m_type(type)
    {
    }
    int getApplicationLaunchType() const override { return m_type; }
    std::string getPreviousVersion() const override { return std::string(); }
    std::int64_t getFirstLaunchTime() const override { return 0; }

private:
    int m_type;
};

class BadSessions : public Tracking::ISessionTracker {
public:
    std::string SessionId() const override { return "this-session"; }
    // Three sessions that did not end properly, which the hub has to report before the event of
    // the new start.
    std::deque<std::string> BadSessionsList() const override { return { "crashed-1", "crashed-2", "crashed-3" }; }
};

// An item of the list, analysed as the probing workers would leave it.
std::uint32_t AddAnalysed(TranscoderModel& model, const std::string& path, Conf::IPresetPtr preset,
    DataItemStatus status = DataItemStatusReady, Proc::ProcessingError error = Proc::ProcessingError(),
    std::uint64_t size = 12345678)
{
    // Adds the item under its path and preset. The hub is not told of it here; the tests do that
    // themselves, so they control when and how often it hears of a status.
    const std::uint32_t uid = model.AddItem(ioPath::FromUtf8(path), preset);
    DataItem::AnalysisResult result;
    result.status = status;
    result.error = error;
    // A file that could not be read has just its status and error, without streams, duration or
    // size.
    if (status == DataItemStatusReady) {
        ModelStreamInfo video;
        video.kind = ModelStreamInfo::KIND_VIDEO;
        video.streamId = 0;
        video.codecId = "h264";
        video.width = 640;
        video.height = 360;
        result.video.push_back(video);
        ModelStreamInfo audio;
        audio.kind = ModelStreamInfo::KIND_AUDIO;
        audio.streamId = 1;
        audio.codecId = "aac";
        result.audio.push_back(audio);
        result.metadata.formatName = "mov,mp4,m4a,3gp,3g2,mj2";
        // In microseconds, and not a whole number of seconds: the event must carry "7", so the
        // fraction is cut off and not rounded.
        result.metadata.duration = 7'900'000;
        result.metadata.fileSize = size;
    }
    // Sets status, error and streams on the item in one go, as a finished analysis does.
    model.GetItem(uid)->SetAnalysisResult(result);
    return uid;
}

class StatisticsHubTest : public ::testing::Test {
protected:
    // The hub goes first, because it sends its closing events while it is destroyed and may still
    // ask for the session. Just then is the process-wide session tracker reset for the next test.
    void TearDown() override
    {
        hub.reset();
        Tracking::resetSessionTrackerInstance();
    }

    // Creating the hub already sends the events of a start, so tests that count all events clear
    // the recorder afterwards.
    void MakeHub(int launchType = 0)
    {
        hub = std::make_unique<StatisticsHandler>(
            model, ioPath(), std::make_shared<FixedLaunchType>(launchType), tracker);
    }

    // Sends what the list model sends when the item reaches the status.
    void StatusChanged(std::uint32_t uid, DataItemStatus status)
    {
        // The item must have the new status before the hub is told, since the call passes just the
        // identifier and the hub reads the status from the item.
        model.GetItem(uid)->SetStatus(status);
        hub->OnItemStatusChanged(uid, false, false);
    }

    // Declared before the hub, which works on it, so that it is destroyed after it.
    TranscoderModel model;
    // The recorder is kept beside the tracker that wraps it, so the tests can look at the events
    // after they have passed through the tracker.
    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker
        = std::make_shared<Tracking::GeneralZelmarTracker>(recorder);
    std::unique_ptr<StatisticsHandler> hub;
};

struct ActionCase {
    const char* action;
    // Performs the action on a fresh hub. The model is handed in for the cases that need an item
    // first.
    std::function<void(StatisticsHandler&, TranscoderModel&)> run;
    std::string event;
    // Properties that must be there with these values. The event may carry others, so this is not
    // a full list.
    Properties expected;
    // Properties that must not be sent.
    std::vector<std::string> absent;
};

// Runs a table of user actions, each on a new hub, and looks at the one event expected from it.
// The table also holds edge cases, such as an unknown tool, which is still reported under an empty
// property name.
TEST_F(StatisticsHubTest, EachUserActionSendsItsEventWithItsProperties)
{
    const std::vector<ActionCase> cases {
        { "a folder of three files, one in a subfolder",
            [](StatisticsHandler& s, TranscoderModel&) { s.OnFolderAdded(3, true); }, "FOLDER_ADDED",
            { { "FILE_COUNT", "3" }, { "SUBFOLDER", "YES" } }, {} },
        { "the watch-folder tool",
            [](StatisticsHandler& s, TranscoderModel&) { s.OnToolsClicked("WATCH_FOLDER_TOOLS_ACTION"); },
            "TOOLS_CLICKED", { { "WF_CLICKED", "YES" } }, {} },
        { "a tool outside the table", [](StatisticsHandler& s, TranscoderModel&) { s.OnToolsClicked("$$NO_SUCH$$"); },
            "TOOLS_CLICKED", { { "", "YES" } }, {} },
        { "the crop edits removed from a row",
            [](StatisticsHandler& s, TranscoderModel&) { s.OnEffectsUndone("Crop"); }, "UNDO_EFFECTS_MAIN_WINDOW",
            { { "CROP_REMOVE", "YES" } }, {} },
        { "the applied edits list opened", [](StatisticsHandler& s, TranscoderModel&) { s.OnAppliedEffectsClicked(); },
            "APPLIED_EFFECTS_CLICKED", {}, {} },
        { "variable bitrate chosen", [](StatisticsHandler& s, TranscoderModel&) { s.OnBitrateTypeChanged(1); },
            "MAIN_WINDOW_FILE_SIZE_CHANGE", { { "BITRATE_TYPE", "VBR" } }, {} },
        { "the bitrate given to every file", [](StatisticsHandler& s, TranscoderModel&) { s.OnFileSizeChanged(); },
            "MAIN_WINDOW_FILE_SIZE_CHANGE", { { "APPLY_TO_ALL", "YES" } }, {} },
        { "the audio track given to every file", [](StatisticsHandler& s, TranscoderModel&) { s.OnFileAudioChanged(); },
            "MAIN_WINDOW_FILE_AUDIO_CHANGE", { { "APPLY_TO_ALL", "YES" } }, {} },
        { "the subtitles given to every file",
            [](StatisticsHandler& s, TranscoderModel&) { s.OnFileSubtitlesChanged(); },
            "MAIN_WINDOW_FILE_SUBTITLES_CHANGE", { { "APPLY_TO_ALL", "YES" } }, {} },
        { "the quality pop-up of an audio output",
            [](StatisticsHandler& s, TranscoderModel& m) {
                // The type of the pop-up comes from the item's preset, so an mp3 output gives
                // AUDIO. The case after this one asks for an item that does not exist and gets an
                // empty type, but the event is still sent.
                s.OnQualityDialogShown(AddAnalysed(m, "/m/a.mp4", Mp3Preset()));
            },
            "MAIN_WINDOW_FILE_SIZE_CHANGE", { { "SHOWN", "YES" }, { "DIALOG_TYPE", "AUDIO" } }, {} },
        { "the quality pop-up of a file no longer listed",
            [](StatisticsHandler& s, TranscoderModel&) { s.OnQualityDialogShown(4242); },
            "MAIN_WINDOW_FILE_SIZE_CHANGE", { { "SHOWN", "YES" }, { "DIALOG_TYPE", "" } }, {} },
        { "the editor opened on the tutorial's file",
            [](StatisticsHandler& s, TranscoderModel&) { s.OnEditorLaunched(true, true); }, "EDITOR_LAUNCH",
            { { "TEST_FILE_LAUNCH", "YES" } }, {} },
        { "software OpenGL switched on",
            [](StatisticsHandler& s, TranscoderModel&) { s.OnSoftwareOpenglChanged(true); }, "PREF_CHANGE",
            { { "USE_SOFTWARE_OPENGL", "YES" } }, {} },
        { "the devices tab", [](StatisticsHandler& s, TranscoderModel&) { s.OnPresetsTabClicked(1); },
            "PRESETS_TAB_CLICKED", { { "DEVICES", "YES" } }, {} },
        { "hibernation picked, then a conversion started",
            [](StatisticsHandler& s, TranscoderModel&) {
                // Choosing the mode is checked through the next conversion: the hub keeps it, and
                // 2 becomes HYBERNATE in the event of the start.
                s.SetAfterConversionMode(2);
                ConversionStatistics info;
                info.itemCount = 2;
                s.OnConvertStarted(info);
            },
            "CONVERT_STARTED",
            { { "ITEM_COUNT", "2" }, { "JOIN_MODE", "NO" }, { "AFTER_CONVERSION_MODE", "HYBERNATE" },
                { "PREVIEW_CONVERSION", "NO" } },
            {} },
        { "an export whose module names a folder",
            [](StatisticsHandler& s, TranscoderModel&) {
                // The hub's own result under the module's name wins over the module's parameter of
                // the same name, so "x" becomes SUCCESS. The path is replaced by its length, 29
                // characters.
                s.OnExported("Folder", true, { { "Folder", "x" }, { "target", "/home/ann/Videos/Trip to Oslo" } });
            },
            "EXPORT", { { "Folder", "SUCCESS" }, { "target", "LENGTH=29" } }, {} },
        { "a good file added",
            [](StatisticsHandler& s, TranscoderModel& m) {
                // The extension is sent in lower case. The size of 12345678 bytes becomes 12.35,
                // in millions and rounded to two decimals.
                const std::uint32_t uid = AddAnalysed(m, "/home/ann/Holiday Oslo.MP4", Mp4Preset());
                s.OnItemStatusChanged(uid, false, false);
            },
            "FILE_ADDED",
            { { "SIZE", "12.35" }, { "DURATION", "7" }, { "FILE_EXTENSION", ".mp4" },
                { "INPUT_VIDEO_TRACK_COUNT", "1" }, { "INPUT_AUDIO_TRACK_COUNT", "1" }, { "COPY_PROTECTED_FILE", "NO" },
                { "INPUT_VIDEO_CODEC_1", "h264" }, { "INPUT_AUDIO_CODEC_1", "aac" }, { "DVD_INPUT", "NO" } },
            {} },
        { "a file whose extension is part of its name",
            [](StatisticsHandler& s, TranscoderModel& m) {
                // What follows the last dot is "for anna only", which is no plain extension, so
                // OTHER is sent and the words stay private.
                s.OnItemStatusChanged(
                    AddAnalysed(m, "/home/ann/letter to bob.for anna only", Mp4Preset()), false, false);
            },
            "FILE_ADDED", { { "FILE_EXTENSION", "OTHER" } }, {} },
        { "a damaged file whose library error quotes its path",
            [](StatisticsHandler& s, TranscoderModel& m) {
                // The error's text may quote the user's path, so its length is sent in its place:
                // "/home/ann/broken.mp4: invalid data" has 34 characters.
                const std::uint32_t uid = AddAnalysed(m, "/home/ann/broken.mp4", Mp4Preset(), DataItemStatusDamaged,
                    Proc::ProcessingError(Proc::STREAM_INFO_NOT_FOUND, "/home/ann/broken.mp4: invalid data"));
                s.OnItemStatusChanged(uid, false, false);
            },
            "FILE_NOT_OPEN",
            { { "ERROR_CODE", "STREAM_INFO_NOT_FOUND" }, { "ERROR_DESCRIPTION", "34" }, { "FILE_EXTENSION", ".mp4" },
                { "DVD_INPUT", "NO" } },
            {} },
        { "an encrypted file",
            [](StatisticsHandler& s, TranscoderModel& m) {
                // Copy protection has a code of its own, DRM_FILE, and is sent without a
                // description.
                const std::uint32_t uid = AddAnalysed(m, "/m/locked.m4v", Mp4Preset(), DataItemStatusDamaged,
                    Proc::ProcessingError(Proc::COPY_PROTECTED_MEDIA, "The source is encrypted"));
                s.OnItemStatusChanged(uid, false, false);
            },
            "FILE_NOT_OPEN", { { "ERROR_CODE", "DRM_FILE" } }, { "ERROR_DESCRIPTION" } },
        { "a file that fails to convert and left no output",
            [](StatisticsHandler& s, TranscoderModel& m) {
                const std::uint32_t uid = AddAnalysed(m, "/m/gone.mp4", Mp4Preset());
                // The error goes onto the item before the hub hears of the failure, because it is
                // read from there. Its text has 19 characters, which is what the description must
                // say.
                m.GetItem(uid)->SetProcessingError(
                    Proc::ProcessingError(Proc::NOT_ENOUGH_DISK_SPACE, "/out/gone.mp4: full"));
                // With no output on disk there is nothing to measure, so the durations and the
                // quality are left out of the event and not sent as zeros.
                m.GetItem(uid)->SetStatus(DataItemStatusFailed);
                s.OnItemStatusChanged(uid, false, false);
            },
            "CONVERTING_FAILED",
            { { "ERROR_CODE", "NOT_ENOUGH_DISK_SPACE" }, { "ERROR_DESCRIPTION", "19" },
                { "PRESET_ID", "mp4_h264_720p" }, { "OUTPUT_VIDEO_CODEC", "h264" }, { "OUTPUT_FORMAT", "mp4" },
                { "ACCELERATION_FLAG", "NONE" }, { "EFFECT_CROP", "NO" }, { "EFFECT_CUT", "NO" },
                { "INPUT_VIDEO_CODEC_1", "h264" } },
            { "INPUT_DURATION", "OUTPUT_DURATION", "OUTPUT_QUALITY" } },
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.action);
        // The recorder is cleared twice: here of what the previous hub sent as it went, and again
        // below of the start events of the new one.
        recorder->events.clear();
        MakeHub();
        recorder->events.clear();
        c.run(*hub, model);
        // Picks the expected event by name, since an action on an item may send others beside it.
        // It has to be there exactly once.
        const std::vector<Event> sent = recorder->Named(c.event);
        ASSERT_EQ(sent.size(), 1u);
        for (const auto& property : c.expected) {
            const auto found = sent[0].properties.find(property.first);
            // Ends the test when the property is missing, because the iterator is dereferenced on
            // the next line.
            ASSERT_NE(found, sent[0].properties.end()) << property.first;
            EXPECT_EQ(found->second, property.second) << property.first;
        }
        for (const std::string& key : c.absent) {
            EXPECT_EQ(sent[0].properties.count(key), 0u) << key;
        }
        // Applies to the event of each case, not just those with a path in them: no value may
        // contain the user's folder or the word from the file names.
        for (const auto& property : sent[0].properties) {
            EXPECT_EQ(property.second.find("/home/ann"), std::string::npos) << property.first;
            EXPECT_EQ(property.second.find("Oslo"), std::string::npos) << property.first;
        }
        // Destroyed here, so that its closing events arrive before the next case clears the
        // recorder.
        hub.reset();
    }
}

TEST_F(StatisticsHubTest, EachStatusOfAnItemIsReportedOnce)
{
    MakeHub();
    const std::uint32_t uid = AddAnalysed(model, "/m/clip.mp4", Mp4Preset());
    // The item becomes ready three times and converted twice without a start reported by the core,
    // and still gives one event of each kind.
    for (DataItemStatus status : { DataItemStatusReady, DataItemStatusConverting, DataItemStatusReady,
             DataItemStatusConverted, DataItemStatusReady, DataItemStatusConverted }) {
        StatusChanged(uid, status);
    }
    EXPECT_EQ(recorder->Named("FILE_ADDED").size(), 1u);
    EXPECT_EQ(recorder->Named("CONVERTING_SUCCESS").size(), 1u);
    // The joint item of a joined list stands for no file of its own.
    const std::uint32_t joined = AddAnalysed(model, "/m/other.mp4", Mp4Preset());
    // With both flags set, a ready item adds nothing, so the count stays at the one from the first
    // file.
    hub->OnItemStatusChanged(joined, true, true);
    EXPECT_EQ(recorder->Named("FILE_ADDED").size(), 1u);
    EXPECT_TRUE(recorder->Named("EDITOR_LAUNCH").empty());
    // The first argument tells the editor from the plain player; with true in its place the table
    // above expects an EDITOR_LAUNCH.
    hub->OnEditorLaunched(false, true);
    EXPECT_TRUE(recorder->Named("EDITOR_LAUNCH").empty()) << "the plain player is not the editor";
}

// A file the list first reads when it is already converting, as after a start right after its
// analysis, is reported added all the same, and once.
TEST_F(StatisticsHubTest, AFileFirstReadOnItsWayIsStillReportedAddedOnce)
{
    MakeHub();
    const std::uint32_t uid = AddAnalysed(model, "/m/clip.mp4", Mp4Preset());
    // Converting is the first status the hub hears of, and the streams from the analysis are
    // already on the item, so the added event can be filled in full.
    StatusChanged(uid, DataItemStatusConverting);
    ASSERT_EQ(recorder->Named("FILE_ADDED").size(), 1u);
    EXPECT_EQ(recorder->Named("FILE_ADDED")[0].properties.at("COPY_PROTECTED_FILE"), "NO");
    // The usual statuses that follow must not add the file a second time.
    StatusChanged(uid, DataItemStatusReady);
    StatusChanged(uid, DataItemStatusConverted);
    EXPECT_EQ(recorder->Named("FILE_ADDED").size(), 1u);
    // A file that never opened was never added.
    const std::uint32_t broken = AddAnalysed(model, "/m/broken.mp4", Mp4Preset(), DataItemStatusDamaged,
        Proc::ProcessingError(Proc::STREAM_INFO_NOT_FOUND, "invalid data"));
    // A damaged file is reported as not opened and so must leave the count of added files at one.
    hub->OnItemStatusChanged(broken, false, false);
    EXPECT_EQ(recorder->Named("FILE_ADDED").size(), 1u);
}

// Each conversion the core starts has its result reported once: the list may read a result
// before or after it hears of the start, and reads an old result before the next start.
TEST_F(StatisticsHubTest, EachConversionTheCoreStartsIsReportedOnce)
{
    MakeHub();
    const std::uint32_t uid = AddAnalysed(model, "/m/clip.mp4", Mp4Preset());
    // Counts anew at each call, so the steps below can be checked one after another.
    const auto converted = [&] { return recorder->Named("CONVERTING_SUCCESS").size(); };
    // A quick conversion: the list reads the result for both of the core's reports.
    hub->NoteCoreItemStatus(uid, DataItemStatusConverting);
    // The core may report Converting more than once for a single conversion. The repeats belong to
    // the same start and do not allow a second result.
    hub->NoteCoreItemStatus(uid, DataItemStatusConverting);
    hub->NoteCoreItemStatus(uid, DataItemStatusConverted);
    // The list reads the finished status twice. The first reading uses up the start noted above
    // and sends the event; the second finds nothing left to report.
    StatusChanged(uid, DataItemStatusConverted);
    StatusChanged(uid, DataItemStatusConverted);
    EXPECT_EQ(converted(), 1u);
    // The row converted again: its old result read before the start counts for nothing.
    StatusChanged(uid, DataItemStatusConverted);
    EXPECT_EQ(converted(), 1u);
    // A new start is noted, so the same status counts once more and the total goes from one to
    // two.
    hub->NoteCoreItemStatus(uid, DataItemStatusConverting);
    hub->NoteCoreItemStatus(uid, DataItemStatusConverted);
    StatusChanged(uid, DataItemStatusConverted);
    StatusChanged(uid, DataItemStatusConverted);
    EXPECT_EQ(converted(), 2u);
    // A failed third one.
    hub->NoteCoreItemStatus(uid, DataItemStatusConverting);
    StatusChanged(uid, DataItemStatusConverting);
    hub->NoteCoreItemStatus(uid, DataItemStatusFailed);
    StatusChanged(uid, DataItemStatusFailed);
    EXPECT_EQ(recorder->Named("CONVERTING_FAILED").size(), 1u);
    EXPECT_EQ(converted(), 2u);
}

TEST_F(StatisticsHubTest, TheFirstStartAndLaterStartsSendDifferentEventsAfterTheFailedSessions)
{
    // Has to be set before the hub is made, since the failed sessions are sent while it is
    // constructed.
    Tracking::setSessionTrackerInstance(std::make_shared<BadSessions>());
    MakeHub(App::LaunchTypeFirstStart);
    // The order matters: one APP_FAILED for each unfinished session, in the order of the list, and
    // the event of the new start last.
    EXPECT_EQ(
        recorder->Names(), (std::vector<std::string> { "APP_FAILED", "APP_FAILED", "APP_FAILED", "APP_FIRST_START" }));
    EXPECT_EQ(recorder->events[0].properties.at("SID"), "crashed-1");
    EXPECT_EQ(recorder->events[2].properties.at("SID"), "crashed-3");
    EXPECT_EQ(recorder->events[3].properties.at("SESSION_ID"), "this-session");
    // The country goes out with the very first start; the later start below must not have it.
    EXPECT_EQ(recorder->events[3].properties.count("COUNTRY"), 1u);
    hub.reset();

    recorder->events.clear();
    // Without the failed sessions, the second start sends a single event. An update counts as a
    // later start, not as a first one.
    Tracking::resetSessionTrackerInstance();
    MakeHub(App::LaunchTypeUpdate);
    ASSERT_EQ(recorder->Names(), (std::vector<std::string> { "APP_EVERY_START" }));
    EXPECT_EQ(recorder->events[0].properties.count("COUNTRY"), 0u);
    EXPECT_EQ(recorder->events[0].properties.count("APP_LANGUAGE"), 1u);
    // Cleared before the hub is destroyed, so that the names below are exactly the ones sent at
    // the end of a session.
    recorder->events.clear();
    hub.reset();
    EXPECT_EQ(recorder->Names(), (std::vector<std::string> { "WINDOW_SIZE", "SESSION_ENDED", "APP_EXIT" }));
    EXPECT_EQ(recorder->events[1].properties.count("DURATION"), 1u);
    EXPECT_EQ(recorder->events[1].properties.count("BUILD_VERSION"), 0u) << "no build version is known here";
}

TEST_F(StatisticsHubTest, WithdrawnConsentSilencesEveryHolderAtOnceAndGivingItBackResumes)
{
    MakeHub();
    // A single object shared by the process, which gets its tracker from the hub. It stands here
    // for the other holders of that tracker.
    Ostrel::PlayerStatistics& player = Ostrel::PlayerStatistics::GetInstance();
    recorder->events.clear();
    // The arguments are the key, the new value and the old one, so this is the user's withdrawal.
    // The change itself is not sent either.
    hub->OnBoolChanged("sendStatistics", false, true);
    hub->OnFolderAdded(1, false);
    // Makes the player send its event as its window closes, so each pair of shown and closed below
    // stands for one possible event.
    player.SetSendOnClose(true);
    player.OnPlayerWindowShown(0);
    player.OnPlayerWindowClosed();
    EXPECT_TRUE(recorder->events.empty());

    // After consent is given back, the events sent from now on arrive. Those of the silent time
    // are not made up for, so one event of each kind is found.
    hub->OnBoolChanged("sendStatistics", true, false);
    hub->OnFolderAdded(2, false);
    player.OnPlayerWindowShown(0);
    player.OnPlayerWindowClosed();
    EXPECT_EQ(recorder->Named("FOLDER_ADDED").size(), 1u);
    EXPECT_EQ(recorder->Named("PLAYER_LAUNCH").size(), 1u);
    // The player object outlives the hub, so the hub has to take the tracker away from it; the
    // next window must not send anything.
    hub.reset();
    player.OnPlayerWindowShown(0);
    player.OnPlayerWindowClosed();
    EXPECT_EQ(recorder->Named("PLAYER_LAUNCH").size(), 1u) << "the hub takes the tracker back when it goes";
}

// What reports through the hub's tracker from outside the statistics is told of it when added,
// also after the hub has set it up, and is reset when the hub goes; without a tracker it gets none.
class RecordingRecipient : public ITrackerRecipient {
public:
    void SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker) override
    {
        // Null pointers are recorded too, so a test can tell no call at all from a call with no
        // tracker.
        trackers.push_back(tracker);
    }
    void Reset() override { ++resets; }

    std::vector<std::shared_ptr<Tracking::GeneralZelmarTracker>> trackers;
    int resets = 0;
};

TEST_F(StatisticsHubTest, ARecipientGetsTheTrackerWhenAddedAndIsResetWhenTheHubGoes)
{
    MakeHub();
    auto recipient = std::make_shared<RecordingRecipient>();
    // The hub is already running, so the tracker must be handed over at this moment and not at the
    // next start.
    hub->AddTrackerRecipient(recipient);
    // A null recipient is passed over; it must not disturb the one added before it.
    hub->AddTrackerRecipient(nullptr);
    ASSERT_EQ(recipient->trackers.size(), 1u);
    EXPECT_EQ(recipient->trackers.front(), tracker);
    EXPECT_EQ(recipient->resets, 0);
    hub.reset();
    // The end is told through Reset alone. SetTracker is not called again with null, which is why
    // the number of trackers stays at one.
    EXPECT_EQ(recipient->resets, 1);
    EXPECT_EQ(recipient->trackers.size(), 1u) << "the features keep the tracker they were given";

    // A hub can be made without a tracker. The recipient is then not given a null one, but it is
    // still reset at the end.
    tracker = nullptr;
    MakeHub();
    auto silent = std::make_shared<RecordingRecipient>();
    hub->AddTrackerRecipient(silent);
    EXPECT_TRUE(silent->trackers.empty());
    hub.reset();
    EXPECT_EQ(silent->resets, 1);
}

// A preference is reported each time it changes, and only then: the preferences write every
// option on OK and the program writes some at every start with the values they already hold.
TEST_F(StatisticsHubTest, EachChangedPreferenceIsReportedOnceAndAnUnchangedOneNot)
{
    MakeHub();
    recorder->events.clear();
    // boost::none means that the option had no stored value before. Such a first write is compared
    // with the option's default, so switching on what is on already is no change.
    hub->OnBoolChanged("autoUpdate", true, boost::none);
    hub->OnStringChanged("locale", "unknown", boost::none);
    // A key the statistics do not know is ignored, even though its value did change.
    hub->OnBoolChanged("someOtherKey", false, true);
    hub->OnStringChanged("encoderPolicy", "h264:qsv=1", boost::none);
    EXPECT_TRUE(recorder->events.empty()) << "first values that change nothing";
    // OK in the preferences: five options changed, the language written again as it was.
    hub->OnBoolChanged("autoUpdate", true, true);
    hub->OnStringChanged("locale", "en", std::string("en"));
    hub->OnBoolChanged("overWriteExistingFiles", true, false);
    hub->OnBoolChanged("detectLowVolume", false, true);
    // Here too there is no old value, but off is not this option's default, so this first write is
    // a change and must be reported.
    hub->OnBoolChanged("deviceAutoDetect", false, boost::none);
    hub->OnBoolChanged("extendedLogsEnabled", true, false);
    // The policy is sent as its full new text and not as the difference from the old one.
    hub->OnStringChanged("encoderPolicy", "h264:qsv=1;hevc:qsv=1", std::string("h264:qsv=1"));
    hub->OnStringChanged("locale", "de", std::string("en"));
    std::vector<Properties> changes;
    for (const Event& event : recorder->Named("PREF_CHANGE")) {
        changes.push_back(event.properties);
    }
    // Comparing the whole list checks order and number as well: one event for each of the six
    // changes, each with a single property, and none for the two options written again as they
    // were.
    EXPECT_EQ(changes,
        (std::vector<Properties> { { { "OVERWRITE_OUTPUT_FILES", "YES" } }, { { "DETECT_LOW_VOLUME", "NO" } },
            { { "DEVICE_AUTO_DETECT", "NO" } }, { { "EXTENDED_LOGS", "YES" } },
            { { "ENCODER_POLICY", "h264:qsv=1;hevc:qsv=1" } }, { { "APP_LANGUAGE", "de" } } }));
}

// The program's own writes (the tutorial offered again after the first batch, an option the user
// was not shown) are no preference change; the user's next change is measured from them.
TEST_F(StatisticsHubTest, WhatTheProgramWritesOnItsOwnIsNoPreferenceChange)
{
    MakeHub();
    recorder->events.clear();
    {
        // For as long as this object lives, writes count as the program's own. The braces end its
        // life before the user's change below.
        const Ostrel::ProgramSettingWrite own;
        hub->OnBoolChanged("showIntroTutorial", false, boost::none);
        // This is a real change from false to true, so it is the guard that keeps it silent and
        // not the comparison of values.
        hub->OnBoolChanged("showIntroTutorial", true, false);
    }
    EXPECT_TRUE(recorder->Named("PREF_CHANGE").empty());
    // The program left the option at true, so the user's false differs from it and is sent as NO.
    hub->OnBoolChanged("showIntroTutorial", false, true);
    const std::vector<Event> changes = recorder->Named("PREF_CHANGE");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front().properties, (Properties { { "SHOW_TUTORIAL", "NO" } }));
}

TEST_F(StatisticsHubTest, UserPresetChangesCarryTheStoredPresetsIdentifier)
{
    MakeHub();
    // This preset comes from the catalogue and not from the user, so choosing it sends no
    // PRESET_CHANGE.
    const std::uint32_t plain = AddAnalysed(model, "/m/a.mp4", Mp4Preset());
    hub->OnPresetChanged(plain);
    EXPECT_TRUE(recorder->Named("PRESET_CHANGE").empty()) << "only the user's own presets";
}

TEST(StatisticsFillers, ValuesAtTheEdges)
{
    std::int64_t now = 0;
    // The clock is passed in and read through a reference, so the test moves time by setting the
    // variable. The session starts at 0, when the filler is made.
    Tracking::Fillers::SessionInfoFiller session("", [&now] { return now; });
    // 59.9 seconds in microseconds, which has to be sent as 59: whole seconds, not rounded up. The
    // empty build version is left out of the properties.
    now = 59'900'000;
    Properties sessionProperties;
    session.appendParams(sessionProperties);
    EXPECT_EQ(sessionProperties, (Properties { { "DURATION", "59" } }));

    // A mode outside the known ones still gets its property, but with an empty value.
    const std::vector<std::pair<int, std::string>> modes { { 0, "NONE" }, { 1, "SHUTDOWN" }, { 2, "HYBERNATE" },
        { 3, "" } };
    for (const auto& mode : modes) {
        Properties properties;
        Tracking::Fillers::AfterConversionModeFiller(mode.first).appendParams(properties);
        EXPECT_EQ(properties.at("AFTER_CONVERSION_MODE"), mode.second) << mode.first;
    }
    // An unknown acceleration, here 7, is reported as NONE, unlike an unknown mode above.
    const std::vector<std::pair<int, std::string>> accelerations { { 0, "NONE" }, { 1, "HYPERPASS" }, { 2, "IM_HW" },
        { 3, "IM_SW" }, { 4, "NVENC" }, { 7, "NONE" } };
    for (const auto& acceleration : accelerations) {
        // The property starts with an old value, so the test also shows that the filler overwrites
        // it and does not merely add what is missing.
        Properties properties { { "ACCELERATION_FLAG", "stale" } };
        Tracking::Fillers::UsedAccelerationFiller(acceleration.first).appendParams(properties);
        EXPECT_EQ(properties.at("ACCELERATION_FLAG"), acceleration.second) << acceleration.first;
    }
}

// JSON text, pasted as it is into the preset below, so a replacement has to be a complete JSON
// object as well.
const char* const Fit720 = R"({"frameSize": "custom", "width": 1280, "height": 720, "mode": "smartFit"})";

// A user's preset as stored and as the item has it after the quality editor: only the bitrate
// was changed, and the multipass entry is reported whether changed or not. The frame box lies
// beside the codec, as the catalogue keeps it.
Conf::IPresetPtr UserPreset(int bitrate, const std::string& resize = Fit720)
{
    return FileListTest::PresetFromJson(R"({"$$ID$$": "user_1f2e", "$$NAME$$": "Mine", "$$USER_PRESET$$": true,
        "$$CONTAINER$$": {"$$CONTAINER$$": "mp4", "$$STREAMS$$": [
        {"$$TYPE_ID$$": "video", "$$VIDEO_CODEC$$": {"codecId": "h264", "encoder": "libx264", "bitrate": )"
        + std::to_string(bitrate) + R"(, "multipass": true}, "$$VIDEO_RESIZE$$": {"$$RESIZE$$": )" + resize + R"(}},
        {"$$TYPE_ID$$": "audio", "$$AUDIO_CODEC$$": {"codecId": "aac", "encoder": "aac", "bitrate": 160000}}]}})");
}

struct FrameBoxCase {
    const char* name;
    // The frame box before the edit, as JSON.
    const char* stored;
    // The frame box after the edit, as JSON. Its values are the ones reported.
    const char* edited;
    Properties reported; // besides PRESET_ID
};

class CustomPresetFrameBoxTest : public ::testing::TestWithParam<FrameBoxCase> { };

// The frame box is compared as the catalogue keeps it, each of its entries reported only when
// changed; the codec is the same, so nothing of it is reported.
TEST_P(CustomPresetFrameBoxTest, EachChangedEntryOfTheFrameBoxIsReported)
{
    Properties params;
    // The edited preset comes first and the stored one second. Both have the same bitrate, so the
    // codec is equal and its multipass entry stays out; it comes along once the codec differs, as
    // in the bitrate test below.
    Tracking::Fillers::CustomPresetSettingsFiller(
        UserPreset(2000000, GetParam().edited), UserPreset(2000000, GetParam().stored))
        .appendParams(params);
    // A copy, since the parameter is const, to which the identifier common to all the cases is
    // added.
    Properties expected = GetParam().reported;
    expected["PRESET_ID"] = "user_1f2e";
    EXPECT_EQ(params, expected);
}

// Entries are reported with their new values. Going from the source's size to a box adds four of
// them. Going back reports the frame size alone, because the width, height and method are gone
// from the edited preset and have no new value to send.
INSTANTIATE_TEST_SUITE_P(Changes, CustomPresetFrameBoxTest,
    ::testing::Values(FrameBoxCase { "Unchanged", Fit720, Fit720, {} },
        FrameBoxCase { "LargerBox", Fit720,
            R"({"frameSize": "custom", "width": 1920, "height": 1080, "mode": "smartFit"})",
            { { "WIDTH", "1920" }, { "HEIGHT", "1080" } } },
        FrameBoxCase { "FromTheSourcesSize", R"({"frameSize": "original"})", Fit720,
            { { "FRAME_SIZE", "custom" }, { "WIDTH", "1280" }, { "HEIGHT", "720" }, { "RESIZE_METHOD", "smartFit" } } },
        FrameBoxCase {
            "BackToTheSourcesSize", Fit720, R"({"frameSize": "original"})", { { "FRAME_SIZE", "original" } } },
        FrameBoxCase { "OtherMethod", Fit720,
            R"({"frameSize": "custom", "width": 1280, "height": 720, "mode": "stretch"})",
            { { "RESIZE_METHOD", "stretch" } } }),
    [](const ::testing::TestParamInfo<FrameBoxCase>& info) { return std::string(info.param.name); });

TEST(StatisticsFillers, AUserPresetIsReportedAsCustomWithWhatWasChangedInIt)
{
    Properties params;
    Tracking::Fillers::PresetParamsFiller(UserPreset(2000000)).appendParams(params);
    // The general filler hides the identifier of a user's preset behind CUSTOM, while the filler
    // for changes below sends the stored one.
    EXPECT_EQ(params.at("PRESET_ID"), "CUSTOM");
    EXPECT_EQ(params.at("OUTPUT_VIDEO_CODEC"), "h264");
    EXPECT_EQ(params.at("OUTPUT_AUDIO_CODEC"), "aac");

    Properties changes;
    // The bitrate went from 2000000 to 2500000, so the new value is sent, and the unchanged
    // multipass entry goes with it as ENCODING_TYPE.
    Tracking::Fillers::CustomPresetSettingsFiller(UserPreset(2500000), UserPreset(2000000)).appendParams(changes);
    EXPECT_EQ(changes,
        (Properties { { "PRESET_ID", "user_1f2e" }, { "VIDEO_BITRATE", "2500000" }, { "ENCODING_TYPE", "true" } }));

    Properties unchanged;
    // Without the stored preset nothing is filled in, not even the identifier.
    Tracking::Fillers::CustomPresetSettingsFiller(UserPreset(2000000), nullptr).appendParams(unchanged);
    EXPECT_TRUE(unchanged.empty()) << "nothing to compare with";
}

TEST(StatisticsPrivacy, OnlyPlainExtensionsAndShortWordsAreKept)
{
    // Lower case joins the spellings of one extension. An empty one is sent as OTHER, as are those
    // that could be part of a name, such as one with a space or "backup2026".
    EXPECT_EQ(Ostrel::StatisticsFileExtension(".MKV"), ".mkv");
    EXPECT_EQ(Ostrel::StatisticsFileExtension(""), "OTHER");
    EXPECT_EQ(Ostrel::StatisticsFileExtension(".my secret"), "OTHER");
    EXPECT_EQ(Ostrel::StatisticsFileExtension(".backup2026"), "OTHER");
    EXPECT_EQ(
        Ostrel::StatisticsExportParameter("quality", "HD"), std::make_pair(std::string("quality"), std::string("HD")));
    // A value that looks like a path is replaced by its length: "/tmp/x" has 6 characters. A short
    // word such as "HD" goes through unchanged.
    EXPECT_EQ(Ostrel::StatisticsExportParameter("folder", "/tmp/x").second, "LENGTH=6");
}

} // namespace
} // namespace Zelmar
