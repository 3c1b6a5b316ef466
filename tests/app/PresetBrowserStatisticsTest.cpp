/*
 * Checks which browsing events the statistics singleton records and under which property names it
 * hands them out. Events gather in the singleton until TakeProperties returns and clears them, so
 * the fixture drains it before a test to drop what earlier code left behind. One test calls the
 * singleton directly; the other clicks and types in a real preset panel and reads the same
 * properties.
 */
#include "Presets/PresetsWidget.h"
#include "Statistics/MainWindowStatistics.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using Zelmar::PresetsWidget;
using Zelmar::Ostrel::MainWindowStatistics;

namespace {

using Properties = std::map<std::string, std::string>;

class PresetBrowserStatisticsTest : public testing::Test {
protected:
    void SetUp() override { Statistics().TakeProperties(); }
    static MainWindowStatistics& Statistics() { return MainWindowStatistics::GetInstance(); }
};

TEST_F(PresetBrowserStatisticsTest, TabsPresetsGroupsAndTheFirstSearchAreCounted)
{
    Statistics().SetPresetTabClicked(1);
    Statistics().SetPresetTabClicked(5);
    Statistics().SetPresetTabClicked(1);
    Statistics().SetPresetTabClicked(6);
    for (int i = 1; i <= 12; ++i) {
        // Twelve changes are reported, but the numbering ends at PRESET_CHANGED_10 and keeps the
        // earliest ones.
        Statistics().AddChangedPreset("preset_" + std::to_string(i));
    }
    Statistics().AddClickedPresetGroup("format_mp4");
    Statistics().SetSearchedPreset("iphone");
    // "android" has seven letters and "iphone" six, so the 6 expected below shows which search was
    // kept.
    Statistics().SetSearchedPreset("android");
    Properties properties = Statistics().TakeProperties();
    EXPECT_EQ(properties["DEVICES_TAB_CLICKED"], "YES");
    EXPECT_EQ(properties["CUSTOM_TAB_CLICKED"], "YES");
    // Absence is checked with count, because operator[] would insert an empty entry for a missing
    // name.
    EXPECT_EQ(properties.count("POPULAR_TAB_CLICKED"), 0u);
    EXPECT_EQ(properties["PRESET_CHANGED_1"], "preset_1");
    EXPECT_EQ(properties["PRESET_CHANGED_10"], "preset_10");
    EXPECT_EQ(properties.count("PRESET_CHANGED_11"), 0u) << "ten at most";
    EXPECT_EQ(properties["PRESET_GROUP_CLICKED_1"], "format_mp4");
    // The typed text stays in the program: its length goes out, here the first search's.
    EXPECT_EQ(properties["PRESET_SEARCHED"], "6") << "the first search wins";
    EXPECT_EQ(Statistics().TakeProperties().count("DEVICES_TAB_CLICKED"), 0u) << "taken means cleared";
}

TEST_F(PresetBrowserStatisticsTest, TheBrowserReportsTabClicksAndSearches)
{
    PresetsWidget panel;
    panel.findChild<QToolButton*>("audioTabButton")->click();
    QLineEdit* search = panel.GetSearchField();
    search->setText("mp3");
    QTest::keyClick(search, Qt::Key_Return);
    Properties properties = Statistics().TakeProperties();
    EXPECT_EQ(properties["AUDIO_TAB_CLICKED"], "YES");
    EXPECT_EQ(properties["PRESET_SEARCHED"], "3");
}

} // namespace
