// The editor tabs' usage records: what one visit of a tab sends when the tab is left, and how
// applying, discarding and resetting keep a visit whole.
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "Statistics/PlayerStatistics.h"
#include "Statistics/SubtitlesStatisticsHandler.h"
#include "Statistics/WindowStatisticsTrackers.h"

#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "support/TrackerDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Zelmar {
namespace {

using namespace Ostrel;
using Properties = std::map<std::string, std::string>;

using EventRecorder = Zelmar::Test::EventRecorder;

// The eight counters of the player that a closing tab adds to its own event. The first test looks
// for each of them in the event, and they are the 8 in its property counts.
const char* const PlayerProperties[] = { "SESSION_DURATION", "NEXT_FRAME_CLICKED", "PREV_FRAME_CLICKED",
    "FILE_START_CLICKED", "FILE_END_CLICKED", "PLAY_CLICKED", "FULL_SCREEN", "SCREENSHOT_CLICKED" };

// The handlers, the shared flags and the player's statistics are single instances that outlive a
// test, so what one test leaves in them would reach the next. SetUp therefore brings them to a
// known state, and TearDown checks that no visit is still open.
class EditorTabStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Events go through this tracker into the recorder. It has to be set before a test opens a
        // tab, because without a tracker a tab stays closed.
        SetWindowStatisticsTracker(tracker);
        for (EditorTabStatisticsHandler* tab : Tabs()) {
            tab->Reset();
        }
        common.ResetFlags();
        common.SetApplyToAll(false);
        // The plain player is 0 and the editor is 1, for the window shown as well as for the
        // active context. Both start at 0 here, so they agree and clicks are counted for the plain
        // player.
        player.OnPlayerWindowShown(0);
        player.SetActiveContext(0);
        player.ResetCounters();
    }
    void TearDown() override
    {
        // A visit left open would be carried into the next test by the single instance, so the
        // test that caused it is named here.
        for (EditorTabStatisticsHandler* tab : Tabs()) {
            EXPECT_FALSE(tab->IsTabOpen()) << tab->GetName() << " left open";
        }
        ResetWindowStatisticsTracker();
    }

    // Both the resetting and the check for open tabs go through this list; a tab left out of it
    // would get neither. The pointers refer to the single instances and own nothing.
    static std::vector<EditorTabStatisticsHandler*> Tabs()
    {
        return { &AudioEffectsStatisticsHandler::GetInstance(), &CaptionsStatisticsHandler::GetInstance(),
            &ColorCorrectionStatisticsHandler::GetInstance(), &StabilizationStatisticsHandler::GetInstance(),
            &SubtitlesStatisticsHandler::GetInstance(), &VideoEffectsStatisticsHandler::GetInstance(),
            &WatermarkStatisticsHandler::GetInstance() };
    }

    // Must stay declared before the tracker: members are initialised in order of declaration, and
    // the tracker is built from the recorder.
    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker = std::make_shared<Tracking::GeneralZelmarTracker>(recorder);
    EditorCommonStatisticsHandler& common = EditorCommonStatisticsHandler::GetInstance();
    PlayerStatistics& player = PlayerStatistics::GetInstance();
};

// Runs a table of visits. Each case opens its tab, does its work and closes the tab, and exactly
// one event must come of it.
TEST_F(EditorTabStatisticsTest, OneVisitSendsTheTabsValuesTheSharedFlagsAndThePlayersCounts)
{
    struct Case {
        const char* name;
        EditorTabStatisticsHandler* tab;
        std::function<void()> during; // between opening and closing the tab
        const char* event;
        Properties expected; // a part of the event's properties
        std::size_t propertyCount; // the event's whole count: 8 of the player, 3 shared, the tab's own
    };
    auto& audio = AudioEffectsStatisticsHandler::GetInstance();
    auto& colours = ColorCorrectionStatisticsHandler::GetInstance();
    auto& stabilization = StabilizationStatisticsHandler::GetInstance();
    auto& subtitles = SubtitlesStatisticsHandler::GetInstance();
    auto& effects = VideoEffectsStatisticsHandler::GetInstance();
    auto& captions = CaptionsStatisticsHandler::GetInstance();
    auto& watermark = WatermarkStatisticsHandler::GetInstance();
    // The handlers are reset once, in SetUp, and not between cases, so a case starts from whatever
    // the visits before it left behind. Several cases use the same tab again.
    const Case cases[] = {
        { "volume 35", &audio, [&] { audio.SetVolume(35); }, "AUDIO_EFFECTS_CLOSED",
            { { "VOLUME_CHANGED", "35" }, { "NOISE_LEVEL_CHANGED", "default" }, { "NORMALIZE_CHECKED", "NO" },
                { "REMOVE_NOISE_CHECKED", "NO" }, { "CHANGES_APPLIED", "NO" }, { "RESET_CLICKED", "NO" },
                { "PARAM_APPLY_TO_ALL", "NO" }, { "PLAY_CLICKED", "0" } },
            8 + 3 + 4 },
        { "last value wins, negative with its sign", &colours,
            [&] {
                // Two changes of one setting in a visit: the event carries -20, neither the first
                // value 10 nor the sum -10.
                colours.SetBrightness(10);
                colours.SetBrightness(-20);
                colours.SetMagicEnhanceChecked(true);
            },
            "COLOR_CORRECTION_CLOSED",
            { { "BRIGHTNESS_CHANGED", "-20" }, { "CONTRAST_CHANGED", "default" }, { "MAGIC_ENHANCE_CHECKED", "YES" },
                { "AUTO_WB_CHECKED", "NO" } },
            8 + 3 + 9 },
        { "edge cropping out of range", &stabilization,
            [&] {
                // 7 names no mode and is reported as "undefined", while 2 in the next case gives
                // "Adaptive". The smoothing value 200 is passed on as it is.
                stabilization.SetEdgeCroppingMode(7);
                stabilization.SetSmoothing(200);
            },
            "STABILIZATION_CLOSED",
            { { "EDGE_CROPPING_CHOSEN", "undefined" }, { "SMOOTHING_CHANGED", "200" }, { "ACCURACY_CHANGED", "default" } },
            8 + 3 + 5 },
        { "edge cropping adaptive", &stabilization, [&] { stabilization.SetEdgeCroppingMode(2); },
            "STABILIZATION_CLOSED", { { "EDGE_CROPPING_CHOSEN", "Adaptive" } }, 8 + 3 + 5 },
        { "subtitle position out of range", &subtitles,
            [&] {
                // An unknown position does not drop its property: this case expects 8 + 3 + 7 = 18
                // properties, the same as the case with the valid position 6.
                subtitles.OnPositionChosen(9);
                subtitles.OnEncodingChanged();
            },
            "SUBTITLES_CLOSED",
            { { "SUBTITLES_POSITION_CHOSEN", "" }, { "SUBTITLES_ENCODING_CHANGED", "YES" },
                { "SUBTITLES_FONT_CHANGED", "NO" } },
            8 + 3 + 7 },
        { "subtitle position bottom right", &subtitles, [&] { subtitles.OnPositionChosen(6); }, "SUBTITLES_CLOSED",
            { { "SUBTITLES_POSITION_CHOSEN", "BOTTOM_RIGHT" } }, 8 + 3 + 7 },
        { "every filter reported, unknown keys not", &effects,
            [&] {
                effects.SetEffectChecked("$$EFFECT_WOOD$$", true);
                // Checked and then unchecked within the visit, so the state at closing counts and
                // the event says "NO".
                effects.SetEffectChecked("$$EFFECT_FISH_EYE$$", true);
                effects.SetEffectChecked("$$EFFECT_FISH_EYE$$", false);
                // A key the handler doesn't know must add nothing. The count of 18 proves it, as
                // the seven known filters already fill the tab's share.
                effects.SetEffectChecked("$$NO_SUCH_EFFECT$$", true);
            },
            "EFFECTS_CLOSED",
            { { "EFFECTS_WOOD", "YES" }, { "EFFECTS_FISH_EYE", "NO" }, { "EFFECTS_BW", "NO" },
                { "EFFECTS_FILL_EDGES", "NO" }, { "EFFECTS_EL_GRECO", "NO" }, { "EFFECTS_VIGNETTE", "NO" },
                { "EFFECTS_SHARPEN", "NO" } },
            8 + 3 + 7 },
        { "captions font and transparency", &captions,
            [&] {
                // Captions and the picture watermark use some of the same property names, so the
                // event's name tells them apart, as does the tab's share of 5 properties against
                // 2.
                captions.SetFontChanged();
                captions.SetTransparencyChanged();
            },
            "TEXT_WATERMARK_CLOSED",
            { { "WATERMARK_FONT_CHANGED", "YES" }, { "WATERMARK_TRANSPARENCY_CHANGED", "YES" },
                { "WATERMARK_POSITION_CHANGED", "NO" } },
            8 + 3 + 5 },
        { "watermark moved", &watermark, [&] { watermark.SetPositionChanged(); }, "IMAGE_WATERMARK_CLOSED",
            { { "WATERMARK_POSITION_CHANGED", "YES" }, { "WATERMARK_TRANSPARENCY_CHANGED", "NO" } }, 8 + 3 + 2 },
        { "apply to all stays on the switch", &audio, [&] { common.SetApplyToAll(true); }, "AUDIO_EFFECTS_CLOSED",
            { { "PARAM_APPLY_TO_ALL", "YES" } }, 8 + 3 + 4 },
        { "the player's counts of the visit", &audio,
            [&] {
                // These clicks count because the loop shows the window as the editor's before the
                // tab opens. With the window shown as the plain player's, a click during a visit
                // is left out, as the last test checks.
                player.CountPlayClicked();
                player.CountNextFrameClicked();
                player.CountNextFrameClicked();
            },
            "AUDIO_EFFECTS_CLOSED", { { "PLAY_CLICKED", "1" }, { "NEXT_FRAME_CLICKED", "2" } }, 8 + 3 + 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this case's events in the recorder, so that a size of 1 means one event for
        // this visit.
        recorder->events.clear();
        // The editor's player window is shown as the editor's.
        player.OnPlayerWindowShown(1);
        c.tab->OnTabOpened();
        c.during();
        c.tab->OnTabClosed();
        ASSERT_EQ(recorder->events.size(), 1u);
        EXPECT_EQ(recorder->events[0].first, c.event);
        const Properties& sent = recorder->events[0].second;
        for (const auto& [name, value] : c.expected) {
            // Checked first because at() throws on a missing key; this way the failure names the
            // property.
            ASSERT_EQ(sent.count(name), 1u) << name;
            EXPECT_EQ(sent.at(name), value) << name;
        }
        for (const char* name : PlayerProperties) {
            EXPECT_EQ(sent.count(name), 1u) << name;
        }
        // The expected map holds just a part of the properties, so an unwanted extra one shows
        // only here. For the audio tab the whole is 8 + 3 + 4 = 15.
        EXPECT_EQ(sent.size(), c.propertyCount);
        // The switch is shared by the tabs, so a case that turned it on must not pass it to the
        // next one.
        common.SetApplyToAll(false);
        player.OnPlayerWindowShown(0);
    }
}

TEST_F(EditorTabStatisticsTest, ApplyingDiscardingAndResettingKeepOneVisit)
{
    struct Case {
        const char* name;
        std::function<void(AudioEffectsStatisticsHandler&)> during;
        Properties expected;
    };
    // What the editor does on each: apply and discard reload the panel, which releases the item
    // (discard only) and opens the tab again.
    const Case cases[] = {
        { "apply then reload",
            [this](AudioEffectsStatisticsHandler& tab) {
                // The second opening comes while the visit is still open. It must neither send an
                // event nor start afresh: 120 and the applied mark are both still there at the
                // final close.
                tab.SetVolume(120);
                common.OnChangesApplied();
                tab.OnTabOpened();
            },
            { { "CHANGES_APPLIED", "YES" }, { "RESET_CLICKED", "NO" }, { "VOLUME_CHANGED", "120" } } },
        { "discard then release and reload",
            [this](AudioEffectsStatisticsHandler& tab) {
                tab.SetVolume(120);
                // The discard has to come before the close. It makes that close a part of the
                // reload, so nothing is sent and the visit goes on, but the 120 is forgotten and
                // the volume is "default" again.
                common.OnChangesDiscarded();
                tab.OnTabClosed();
                tab.OnTabOpened();
            },
            { { "CHANGES_APPLIED", "NO" }, { "VOLUME_CHANGED", "default" } } },
        { "reset clears the values at once",
            [this](AudioEffectsStatisticsHandler& tab) {
                tab.SetVolume(120);
                common.OnChangesApplied();
                tab.OnTabOpened();
                tab.SetNormalizeChecked(true);
                // By the final close the earlier apply no longer counts and both values are back
                // at their defaults, yet the reset mark outlives the discard, the close and the
                // opening that follow it.
                common.OnResetClicked();
                common.OnChangesDiscarded();
                tab.OnTabClosed();
                tab.OnTabOpened();
            },
            { { "CHANGES_APPLIED", "NO" }, { "RESET_CLICKED", "YES" }, { "VOLUME_CHANGED", "default" },
                { "NORMALIZE_CHECKED", "NO" } } },
    };
    AudioEffectsStatisticsHandler& tab = AudioEffectsStatisticsHandler::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        tab.OnTabOpened();
        c.during(tab);
        // Has to be checked before the final close, since that close sends the visit's one event.
        EXPECT_TRUE(recorder->events.empty()) << "the visit was split";
        tab.OnTabClosed();
        ASSERT_EQ(recorder->events.size(), 1u);
        for (const auto& [name, value] : c.expected) {
            EXPECT_EQ(recorder->events[0].second.at(name), value) << name;
        }
        // A later visit starts with clean shared marks.
        tab.OnTabOpened();
        // A visit in which nothing was done still sends its event, which makes two in the
        // recorder, as it was not cleared after the first.
        tab.OnTabClosed();
        ASSERT_EQ(recorder->events.size(), 2u);
        EXPECT_EQ(recorder->events[1].second.at("CHANGES_APPLIED"), "NO");
        EXPECT_EQ(recorder->events[1].second.at("RESET_CLICKED"), "NO");
    }
}

TEST_F(EditorTabStatisticsTest, ATabNotOpenedSendsNothing)
{
    // The tracker is in place here, so the silence comes from the missing opening and not from a
    // missing tracker, as it does in the next test.
    AudioEffectsStatisticsHandler::GetInstance().OnTabClosed();
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(EditorTabStatisticsTest, WithoutATrackerTabsStayClosedAndKeepWhatWasRecorded)
{
    ResetWindowStatisticsTracker();
    ColorCorrectionStatisticsHandler& tab = ColorCorrectionStatisticsHandler::GetInstance();
    tab.OnTabOpened();
    EXPECT_FALSE(tab.IsTabOpen());
    // Recorded although the tab is not open. The close that follows sends nothing and must not
    // clear the value.
    tab.SetHue(12);
    tab.OnTabClosed();
    EXPECT_TRUE(recorder->events.empty());

    SetWindowStatisticsTracker(tracker);
    // Opening must not wipe recorded values: the 12 set before this visit is reported when it
    // ends.
    tab.OnTabOpened();
    tab.OnTabClosed();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].second.at("HUE_CHANGED"), "12");
}

TEST_F(EditorTabStatisticsTest, ATabVisitTakesThePlayersCountsAndGivesThemBack)
{
    // The plain player was open before the editor: its close during the visit is the editor's.
    player.OnPlayerWindowShown(0);
    AudioEffectsStatisticsHandler& tab = AudioEffectsStatisticsHandler::GetInstance();
    // Opening the tab makes the editor the active context while the window is still shown as the
    // plain player's, so the two disagree until the tab is closed.
    tab.OnTabOpened();
    player.CountPlayClicked(); // shown as the plain player, counted in the editor: not counted
    player.OnPlayerWindowClosed();
    EXPECT_TRUE(recorder->events.empty()) << "the player's own event belongs to the plain player";
    tab.OnTabClosed();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].second.at("PLAY_CLICKED"), "0");

    // Back in the main window the plain player sends its own event again.
    recorder->events.clear();
    player.CountPlayClicked();
    // The same call was silent during the visit. It now sends the plain player's event, and its
    // count of 1, not 2, shows that the click made during the visit was not kept for later.
    player.OnPlayerWindowClosed();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, "PLAYER_LAUNCH");
    EXPECT_EQ(recorder->events[0].second.at("PLAY_CLICKED"), "1");
}

} // namespace
} // namespace Zelmar
