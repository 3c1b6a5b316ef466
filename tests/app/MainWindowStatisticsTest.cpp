// The main window's usage record between two sends, and the one "MAIN_WINDOW" event it makes.
#include "Statistics/HelpStatistics.h"
#include "Statistics/MainWindowStatistics.h"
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

using Ostrel::MainWindowStatistics;
using Properties = std::map<std::string, std::string>;

using EventRecorder = Zelmar::Test::EventRecorder;

// MainWindowStatistics is one instance for the whole process, so whatever a test leaves in it
// would show up in the next one. The fixture therefore empties the record before a test and takes
// the tracker away after it.
class MainWindowStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called for its side effect: the returned properties are dropped so that actions left
        // over from an earlier test cannot join this test's first event.
        statistics.TakeProperties();
        statistics.SetTracker(tracker);
    }
    // The instance outlives the fixture. Without this it would go on using a tracker whose
    // recorder belongs to a finished test.
    void TearDown() override { statistics.ResetTracker(); }

    MainWindowStatistics& statistics = MainWindowStatistics::GetInstance();
    // Must stay declared before tracker, whose initialiser takes it; members are initialised in
    // the order of declaration.
    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker = std::make_shared<Tracking::GeneralZelmarTracker>(recorder);
};

// Each case runs its actions on the shared instance, sends, and checks the one recorded event
// twice over: the listed properties by value, and the total count so that an unexpected extra
// property fails too.
TEST_F(MainWindowStatisticsTest, WhatWasDoneIsSentAsOneEvent)
{
    struct Case {
        const char* name;
        // Takes the statistics as an argument, so the table's lambdas need no capture of the
        // fixture.
        std::function<void(MainWindowStatistics&)> act;
        Properties expected; // a part of the event's properties
        std::size_t count; // the event's whole count: four are always sent
    };
    // The four properties that are always there are ADD_MEDIA_CLICKED, SETTINGS_CLICKED and the
    // two select-all counts, sent as "NO" or "0" when nothing happened. Others appear only once
    // recorded, which is why a single drop makes 4 + 1.
    const Case cases[] = {
        { "one drop and nothing else", [](MainWindowStatistics& s) { s.SetFilesDropped(); },
            { { "ADD_MEDIA_CLICKED", "NO" }, { "ADD_FILES_DRAG_N_DROP", "YES" }, { "SETTINGS_CLICKED", "NO" },
                { "SELECT_ALL_FILES_CHECKED", "0" }, { "SELECT_ALL_FILES_UNCHECKED", "0" } },
            4 + 1 },
        { "every way of adding",
            [](MainWindowStatistics& s) {
                // Seven setters but 4 + 6 properties: ADD_MEDIA_CLICKED is already one of the
                // constant four and only changes from "NO" to "YES".
                s.SetAddMediaClicked();
                s.SetAddVideoClicked();
                s.SetAddAudioClicked();
                s.SetAddImagesClicked();
                s.SetAddFolderClicked();
                s.SetAddDvdClicked();
                s.SetAddFilesPlusClicked();
            },
            { { "ADD_MEDIA_CLICKED", "YES" }, { "ADD_VIDEO_CLICKED", "YES" }, { "ADD_AUDIO_CLICKED", "YES" },
                { "ADD_IMAGES_CLICKED", "YES" }, { "ADD_FOLDER_CLICKED", "YES" }, { "ADD_DVD_CLICKED", "YES" },
                { "ADD_FILES_PLUS_CLICKED", "YES" } },
            4 + 6 },
        { "the settings menu",
            [](MainWindowStatistics& s) {
                // As above, SETTINGS_CLICKED is among the constant four, so the three calls add
                // two properties.
                s.SetSettingsClicked();
                s.SetPreferencesClicked();
                s.SetUserManualClicked();
            },
            { { "SETTINGS_CLICKED", "YES" }, { "SETTINGS_PREFERENCES", "YES" }, { "SETTINGS_USER_MANUAL", "YES" } },
            4 + 2 },
        { "twelve presets, the first ten count",
            [](MainWindowStatistics& s) {
                // p11 and p12 must leave no trace: the total of 14 is the constant four plus
                // PRESET_CHANGED_1 to PRESET_CHANGED_10.
                for (int i = 1; i <= 12; ++i) {
                    s.AddChangedPreset("p" + std::to_string(i));
                }
            },
            { { "PRESET_CHANGED_1", "p1" }, { "PRESET_CHANGED_10", "p10" } }, 4 + 10 },
        { "close button then hot key",
            [](MainWindowStatistics& s) {
                // Both removals are counted, but the option keeps the first way used, so the later
                // hot key does not replace the close button. The total of 6 is the constant four
                // plus the option and the number removed.
                s.CountFilesRemoved();
                s.SetFileRemovalOption(MainWindowStatistics::RemoveByCloseButton);
                s.CountFilesRemoved();
                s.SetFileRemovalOption(MainWindowStatistics::RemoveByHotkey);
            },
            { { "FILE_REMOVAL_OPTION", "REMOVE_BY_CLOSE_BUTTON" }, { "FILES_REMOVED", "2" } }, 6 },
        { "an unknown removal way is no way",
            [](MainWindowStatistics& s) {
                s.CountFilesRemoved();
                // 9 matches no removal way and must not occupy the place of the first one; the
                // valid option set after it is still recorded.
                s.SetFileRemovalOption(9);
                s.SetFileRemovalOption(MainWindowStatistics::RemoveSelected);
            },
            { { "FILE_REMOVAL_OPTION", "REMOVE_SELECTED" } }, 6 },
        { "the search text's length, never the text",
            [](MainWindowStatistics& s) {
                s.SetSearchedPreset("h\xc3\xa9vc"); // four characters, five bytes
                // The first search wins: this text has 14 characters, yet the event still carries
                // 4.
                s.SetSearchedPreset("something else");
            },
            { { "PRESET_SEARCHED", "4" } }, 5 },
        { "select-all counts alone",
            [](MainWindowStatistics& s) {
                // These counts belong to the constant four, so the total stays at 4. The case also
                // shows that counts alone are enough to make an event.
                s.CountSelectAllChecked();
                s.CountSelectAllChecked();
                s.CountSelectAllUnchecked();
            },
            { { "SELECT_ALL_FILES_CHECKED", "2" }, { "SELECT_ALL_FILES_UNCHECKED", "1" } }, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives through the whole loop, so it is emptied for events[0] to belong to
        // this case.
        recorder->events.clear();
        c.act(statistics);
        statistics.SendAndReset();
        // Has to be an ASSERT, since the next lines index events[0].
        ASSERT_EQ(recorder->events.size(), 1u);
        EXPECT_EQ(recorder->events[0].first, "MAIN_WINDOW");
        const Properties& sent = recorder->events[0].second;
        for (const auto& [name, value] : c.expected) {
            // Stops the test here when a name is absent; at() below would throw instead of naming
            // the property.
            ASSERT_EQ(sent.count(name), 1u) << name;
            EXPECT_EQ(sent.at(name), value) << name;
        }
        EXPECT_EQ(sent.size(), c.count);
        // Sent means started afresh.
        statistics.SendAndReset();
        // Still the single event from the first send: the second call found an empty record and
        // added nothing.
        EXPECT_EQ(recorder->events.size(), 1u);
    }
}

TEST_F(MainWindowStatisticsTest, NothingRecordedOrNoTrackerSendsNothing)
{
    statistics.SendAndReset();
    EXPECT_TRUE(recorder->events.empty()) << "a conversion without window actions";

    // With no tracker the click is recorded and SendAndReset has nowhere to send it. Once the
    // tracker is back, a second send must not deliver that old click, so the record has to be
    // cleared even when nothing went out.
    statistics.ResetTracker();
    statistics.SetAddMediaClicked();
    statistics.SendAndReset();
    statistics.SetTracker(tracker);
    statistics.SendAndReset();
    EXPECT_TRUE(recorder->events.empty()) << "what was not sent is still cleared";
}

TEST_F(MainWindowStatisticsTest, WhatWasDoneAfterTheLastBatchIsSentWhenTheStatisticsEnd)
{
    // However the program ends, the tracker is taken away last.
    Ostrel::SetWindowStatisticsTracker(tracker);
    statistics.SetAddMediaClicked();
    // No SendAndReset is called in this test; taking the tracker away is what sends the pending
    // click, and it must do so while the tracker can still be reached.
    Ostrel::ResetWindowStatisticsTracker();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, "MAIN_WINDOW");
    EXPECT_EQ(recorder->events[0].second.at("ADD_MEDIA_CLICKED"), "YES");
}

// Reuses the recorder and tracker of the main window's fixture, so help events land in the same
// list.
class HelpStatisticsTest : public MainWindowStatisticsTest {
protected:
    // The base class is constructed first, so tracker already exists when it is passed here.
    Ostrel::HelpStatistics help { tracker };
};

TEST_F(HelpStatisticsTest, TheHelpWindowAndItsAreasAreReportedWithTheirDurations)
{
    // The number tells which button opened the window: 0 gives HINT_BUTTON, 1 gives START_BUTTON,
    // and a number outside these, such as 7, is still reported but with an empty name.
    help.OnHelpWindowOpened(0);
    help.OnHelpWindowOpened(1);
    help.OnHelpWindowOpened(7);
    help.OnHelpAreaOpened(QStringLiteral("PresetsPanel"));
    help.OnHintViewed(QStringLiteral("PresetsTabs"));
    // A repeated hint counts once: three views of two different hints give a HINTS_VIEWED_COUNT of
    // 2.
    help.OnHintViewed(QStringLiteral("PresetsTabs"));
    help.OnHintViewed(QStringLiteral("Presets"));
    help.OnHelpAreaClosed(QStringLiteral("PresetsPanel"));
    // This area was never opened. Its closing is reported all the same, with no hints and a zero
    // duration, and the two hints of the area before it are not carried over.
    help.OnHelpAreaClosed(QStringLiteral("BottomPanel"));
    help.OnHelpWindowClosed();

    // Durations are written as hours, minutes and seconds; they are zero because the calls above
    // follow each other within a second.
    const std::vector<std::pair<std::string, Properties>> expected = {
        { "HELP_WINDOW_OPENED", { { "BUTTON", "HINT_BUTTON" } } },
        { "HELP_WINDOW_OPENED", { { "BUTTON", "START_BUTTON" } } },
        { "HELP_WINDOW_OPENED", { { "BUTTON", "" } } },
        { "HELP_AREA_OPENED", { { "NAME", "PresetsPanel" } } },
        { "HELP_AREA_CLOSED", { { "NAME", "PresetsPanel" }, { "HINTS_VIEWED_COUNT", "2" }, { "DURATION", "00:00:00" } } },
        { "HELP_AREA_CLOSED", { { "NAME", "BottomPanel" }, { "HINTS_VIEWED_COUNT", "0" }, { "DURATION", "00:00:00" } } },
        { "HELP_WINDOW_CLOSED", { { "DURATION", "00:00:00" } } },
    };
    // Comparing the whole list checks the order as well, and that viewing a hint makes no event of
    // its own.
    EXPECT_EQ(recorder->events, expected);
}

} // namespace
} // namespace Zelmar
