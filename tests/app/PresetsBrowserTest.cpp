/*
 * Runs the preset browser with a real catalogue, widget and controller and checks what a user
 * finds in it: tabs, group pop-ups, search, history, user presets and acceleration badges. The
 * fixture writes and loads a catalogue of eight presets. The controller is made on first use and
 * fills the widget at that moment, so settings that shape the first fill must be stored before it.
 * Search rows and badges arrive through the event loop, so their tests wait for a condition with a
 * time limit or let the loop run before they check.
 */
#include "Presets/AccelerationCapabilitiesHandler.h"
#include "Presets/PresetsController.h"
#include "Presets/PresetsFiller.h"
#include "Presets/PresetsHistoryManager.h"
#include "Presets/PresetsWidget.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/Settings.h"
#include "support/InMemorySettingsManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using Zelmar::AccelerationCapabilitiesHandler;
using Zelmar::ioPath;
using Zelmar::PresetsController;
using Zelmar::PresetsFiller;
using Zelmar::PresetsHistoryManager;
using Zelmar::PresetsWidget;
using Zelmar::ClientAPI::PresetStorage;
using Zelmar::Conf::IPreset;
using Zelmar::Conf::IPresetPtr;

namespace {

// Id and name are separate arguments because the search cases match on names while their expected
// results list ids.
QJsonObject VideoRecord(const std::string& id, const std::string& name, const QJsonArray& tags)
{
    const QJsonObject stream { { "$$TYPE_ID$$", "video" },
        { "$$VIDEO_CODEC$$", QJsonObject { { "codecId", "h264" }, { "encoder", "libx264" } } } };
    return QJsonObject { { "$$ID$$", QString::fromStdString(id) }, { "$$NAME$$", QString::fromStdString(name) },
        { "$$TAGS$$", tags },
        { "$$CONTAINER$$", QJsonObject { { "$$CONTAINER$$", "mp4" }, { "$$STREAMS$$", QJsonArray { stream } } } } };
}

QJsonObject AudioRecord(const std::string& id, const std::string& name, const QJsonArray& tags)
{
    const QJsonObject stream { { "$$TYPE_ID$$", "audio" },
        { "$$AUDIO_CODEC$$",
            QJsonObject { { "codecId", "aac" }, { "encoder", "aac" }, { "bitrate", 128000 }, { "sampleRate", 44100 },
                { "channelLayout", "stereo" }, { "sampleFormat", "fltp" } } } };
    return QJsonObject { { "$$ID$$", QString::fromStdString(id) }, { "$$NAME$$", QString::fromStdString(name) },
        { "$$TAGS$$", tags },
        { "$$CONTAINER$$", QJsonObject { { "$$CONTAINER$$", "ipod" }, { "$$STREAMS$$", QJsonArray { stream } } } } };
}

QJsonObject Group(const char* tag, const char* name)
{
    return QJsonObject { { "tag", tag }, { "name", name } };
}

// Reads one role from top to bottom, so a single comparison covers both content and order. With
// visibleOnly, hidden rows are skipped; the search list needs this because it keeps rows that do
// not match and hides them.
std::vector<std::string> Column(QListWidget* list, int role, bool visibleOnly = false)
{
    std::vector<std::string> values;
    for (int row = 0; row < list->count(); ++row) {
        if (!visibleOnly || !list->item(row)->isHidden()) {
            values.push_back(list->item(row)->data(role).toString().toStdString());
        }
    }
    return values;
}

using Ids = std::vector<std::string>;

// A small catalogue: groups on every tab, one group tag that is on neither format tab (the
// prefixes are case-sensitive), one preset that belongs to no group at all.
class PresetsBrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Among the formats the tag decides the tab: format_mp4 and format_mp4_x go to Video,
        // format_mp3_y and format_audio_apple_z to Audio, and Format_mp4, with its capital, to
        // neither.
        const QJsonObject groups {
            { "devices", QJsonArray { Group("device_phone", "Phones"), Group("device_tv", "TVs") } },
            { "formats",
                QJsonArray { Group("format_mp4", "MP4"), Group("format_mp3_y", "MP3"), Group("format_mp4_x", "MP4 HD"),
                    Group("format_audio_apple_z", "Apple audio"), Group("Format_mp4", "Capital") } },
            { "images", QJsonArray { Group("format_jpg", "JPEG") } },
        };
        // Four presets are tagged "featured": mp4_a, mp4_b, phone_c and m4a_e. They fill up the
        // Popular tab in this order, so moving a record or its tag changes the lists expected
        // there.
        const QJsonArray presets { VideoRecord("mp4_a", "MP4 Alpha", { "format_mp4", "featured" }),
            VideoRecord("mp4_b", "MP4 Beta", { "format_mp4", "format_mp4_x", "featured" }),
            VideoRecord("phone_c", "Pocket Gamma", { "device_phone", "featured" }),
            VideoRecord("tv_d", "Screen Delta", { "device_tv" }),
            AudioRecord("m4a_e", "Music Epsilon", { "format_mp3_y", "format_audio_apple_z", "featured" }),
            VideoRecord("cap_f", "Capital Zeta", { "Format_mp4" }), VideoRecord("jpg_g", "Still Eta", { "format_jpg" }),
            VideoRecord("lone_h", "Lonely Theta", {}) };
        QFile file(m_folder.filePath("standard.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject { { "version", 1 }, { "groups", groups }, { "presets", presets } }).toJson());
        file.close();
        m_storage->LoadPresets(Standard(), User());
        // Later tests count on eight rows, so a record refused on loading stops the test here and
        // not in a confusing place further on.
        ASSERT_EQ(m_storage->GetPresets().size(), 8u) << "every test preset can be written by this FFmpeg";
        m_settings->SetInt(Zelmar::Settings::featuredPresetsHistoryLength, 5);
    }

    ioPath Standard() const { return ioPath(m_folder.filePath("standard.json").toStdString()); }
    ioPath User() const { return ioPath(m_folder.filePath("user.json").toStdString()); }

    // The first call creates the controller and fills the tabs; later calls return the same object
    // without filling again. A test that stores its own history or limit must do so before the
    // first call.
    PresetsController& Controller()
    {
        if (!m_controller) {
            m_controller = std::make_unique<PresetsController>(
                &m_widget, m_storage, m_settings, PresetsController::CatalogueFiles { Standard(), User() });
            m_controller->FillAllPresets();
        }
        return *m_controller;
    }

    QListWidget* Tab(int tab) { return m_widget.GetListWidget(tab); }

    // Item views receive mouse events on their viewport, and visualItemRect uses the viewport's
    // coordinates. Scrolling first brings the item into that area. The assertion leaves this
    // helper alone, not the calling test.
    void Click(QListWidget* list, QListWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    QTemporaryDir m_folder;
    boost::intrusive_ptr<PresetStorage> m_storage = PresetStorage::Create();
    std::shared_ptr<InMemorySettingsManager> m_settings = std::make_shared<InMemorySettingsManager>();
    PresetsWidget m_widget;
    // Declared last so that it is destroyed first, while the widget, storage and settings it was
    // given still exist.
    std::unique_ptr<PresetsController> m_controller;
};

struct TabCase {
    const char* name;
    int tab;
    Ids tags;
};

class PresetsTabTest : public PresetsBrowserTest, public testing::WithParamInterface<TabCase> { };

TEST_P(PresetsTabTest, TheTabShowsItsGroupsInCatalogueOrder)
{
    // Called for its effect: it fills the tabs.
    Controller();
    EXPECT_EQ(Column(Tab(GetParam().tab), PresetsWidget::GroupTagRole), GetParam().tags);
}

// Format_mp4 is in none of these rows; Video would gain a third entry if the prefix were compared
// without regard to case.
INSTANTIATE_TEST_SUITE_P(Tabs, PresetsTabTest,
    testing::Values(TabCase { "Devices", PresetsWidget::DevicesTab, { "device_phone", "device_tv" } },
        TabCase { "Video", PresetsWidget::VideoTab, { "format_mp4", "format_mp4_x" } },
        TabCase { "Audio", PresetsWidget::AudioTab, { "format_mp3_y", "format_audio_apple_z" } },
        TabCase { "Images", PresetsWidget::ImagesTab, { "format_jpg" } }),
    [](const testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

TEST_F(PresetsBrowserTest, AGroupTileOpensItsPresetsAndASecondClickClosesThem)
{
    Controller();
    m_widget.resize(900, 200);
    // Low enough on the screen that the popup has room above the tiles.
    m_widget.move(40, 500);
    m_widget.show();
    // Mouse clicks and pop-up positions need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_widget));
    m_widget.SetCurrentTab(PresetsWidget::VideoTab);
    QListWidgetItem* tile
        = PresetsWidget::FindItem(Tab(PresetsWidget::VideoTab), "format_mp4", PresetsWidget::GroupTagRole);
    Click(Tab(PresetsWidget::VideoTab), tile);
    // The tile's corner is converted to screen coordinates because the pop-up's frame geometry is
    // compared with it.
    const QPoint tileTop = Tab(PresetsWidget::VideoTab)
                               ->viewport()
                               ->mapToGlobal(Tab(PresetsWidget::VideoTab)->visualItemRect(tile).topLeft());
    QListWidget* popup = m_widget.GetGroupList();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(Column(popup, PresetsWidget::PresetIdRole), (Ids { "mp4_a", "mp4_b" }));
    // Two presets at 80 pixels a row plus 2 pixels make 162.
    EXPECT_EQ(popup->height(), 2 * 80 + 2);
    // The tile's rectangle may shift by its frame as the list lays out again.
    EXPECT_NEAR(popup->frameGeometry().bottom() + 1, tileTop.y(), 2) << "the popup opens above its tile";

    // The spies start after the pop-up has opened, so they count what choosing a preset sends and
    // nothing from opening the group.
    QSignalSpy chosen(&m_widget, &PresetsWidget::PresetIsChosen);
    QSignalSpy changed(&m_widget, &PresetsWidget::CurrentPresetChanged);
    Click(popup, popup->item(1));
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(chosen.count(), 1);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(m_widget.GetCurrentPresetId(), "mp4_b");
    // The chosen item records the tab whose group was opened, although the click landed in the
    // pop-up.
    EXPECT_EQ(m_widget.GetCurrentItem()->data(PresetsWidget::ListKindRole).toInt(), PresetsWidget::VideoTab);
    EXPECT_TRUE(tile->data(PresetsWidget::GroupMarkRole).toBool()) << "the group of the current preset is marked";

    Click(Tab(PresetsWidget::VideoTab), tile);
    ASSERT_TRUE(popup->isVisible());
    Click(Tab(PresetsWidget::VideoTab), tile);
    EXPECT_FALSE(popup->isVisible()) << "a second click on the open group closes it";
}

// A tile near the window's top has no room above it: the popup opens below it, inside the window.
TEST_F(PresetsBrowserTest, AGroupPopupStaysInsideTheWindow)
{
    Controller();
    // The tiles' row under the tabs, and room for a pop-up under it.
    m_widget.resize(700, 460);
    m_widget.move(30, 40);
    m_widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_widget));
    m_widget.SetCurrentTab(PresetsWidget::VideoTab);
    QListWidget* tiles = Tab(PresetsWidget::VideoTab);
    // The second tile has a different place in the list, so the placement is checked from two
    // starting points.
    for (const char* tag : { "format_mp4", "format_mp4_x" }) {
        QListWidgetItem* tile = PresetsWidget::FindItem(tiles, tag, PresetsWidget::GroupTagRole);
        Click(tiles, tile);
        QListWidget* popup = m_widget.GetGroupList();
        ASSERT_TRUE(popup->isVisible()) << tag;
        // The window's area in screen coordinates, without its frame, to compare with the pop-up's
        // geometry.
        const QRect window(m_widget.mapToGlobal(QPoint(0, 0)), m_widget.size());
        EXPECT_TRUE(window.contains(popup->geometry()))
            << tag << ": popup at " << popup->geometry().x() << "," << popup->geometry().y() << " " << popup->width()
            << "x" << popup->height() << ", window at " << window.x() << "," << window.y() << " " << window.width()
            << "x" << window.height();
        const QRect tileArea(
            tiles->viewport()->mapToGlobal(tiles->visualItemRect(tile).topLeft()), tiles->visualItemRect(tile).size());
        EXPECT_FALSE(popup->geometry().intersects(tileArea)) << tag << ": the popup covers its tile";
        // Hiding the pop-up here lets the next click open its group from a closed state.
        popup->hide();
    }
}

struct SearchCase {
    const char* name;
    const char* text;
    // In catalogue order; an empty list means that the pop-up must stay hidden.
    Ids ids;
};

class PresetsSearchTest : public PresetsBrowserTest, public testing::WithParamInterface<SearchCase> { };

TEST_P(PresetsSearchTest, TheSearchPopupShowsThePresetsThatMatch)
{
    Controller();
    m_widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_widget));
    QTest::keyClicks(m_widget.GetSearchField(), GetParam().text);
    QListWidget* results = m_widget.GetSearchList();
    // The list follows the typing without Return.
    if (GetParam().ids.empty()) {
        // A pop-up that must not appear gives no condition to wait for, so the event loop runs for
        // 400 ms to give a delayed search time to act.
        QTest::qWait(400);
        EXPECT_FALSE(results->isVisible());
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return results->isVisible(); }, 2000));
    }
    EXPECT_EQ(Column(results, PresetsWidget::PresetIdRole, true), GetParam().ids);
}

// "ta" is found in Beta, Delta, Capital Zeta, Eta and Theta, but not in Alpha, Gamma or Epsilon.
// "phone" does not occur in the name Pocket Gamma, though it does in that preset's tag
// device_phone.
INSTANTIATE_TEST_SUITE_P(Texts, PresetsSearchTest,
    testing::Values(SearchCase { "NameInAnyCase", "mp4 b", { "mp4_b" } },
        SearchCase { "PartOfAName", "ta", { "mp4_b", "tv_d", "cap_f", "jpg_g", "lone_h" } },
        SearchCase { "Tag", "phone", { "phone_c" } }, SearchCase { "GroupLessPresetIsFound", "lonely", { "lone_h" } },
        SearchCase { "Miss", "nothing like it", {} }),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(PresetsBrowserTest, EscapeClearsTheSearchAndHidesItsPopup)
{
    Controller();
    m_widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_widget));
    QTest::keyClicks(m_widget.GetSearchField(), "alpha");
    // Return searches at once, which is why the next check needs no wait.
    QTest::keyClick(m_widget.GetSearchField(), Qt::Key_Return);
    ASSERT_TRUE(m_widget.GetSearchList()->isVisible());
    QTest::keyClick(m_widget.GetSearchField(), Qt::Key_Escape);
    EXPECT_TRUE(m_widget.GetSearchField()->text().isEmpty());
    EXPECT_FALSE(m_widget.GetSearchList()->isVisible());
}

// The search pop-up's rows are built once the event loop runs; a search that comes before them,
// or after the catalogue changed, still sees every preset exactly once.
TEST_F(PresetsBrowserTest, TheSearchRowsAreBuiltLaterWithOneRowPerPreset)
{
    Controller();
    QListWidget* results = m_widget.GetSearchList();
    // qWaitFor keeps the event loop turning, which the row building depends on; a plain sleep
    // would leave the list unfinished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->count() == 8; }, 2000));
    Ids ids;
    for (const IPresetPtr& preset : m_storage->GetPresets()) {
        ids.push_back(preset->GetId());
    }
    EXPECT_EQ(Column(results, PresetsWidget::PresetIdRole), ids);
    for (int row = 0; row < results->count(); ++row) {
        EXPECT_NE(results->itemWidget(results->item(row)), nullptr) << "row " << row << " has its row widget";
    }
}

TEST_F(PresetsBrowserTest, ASearchBeforeTheRowsAreBuiltFindsEveryMatch)
{
    Controller();
    // No turn of the event loop in between: the rows are not there yet when Return is pressed.
    QTest::keyClicks(m_widget.GetSearchField(), "ta");
    QTest::keyClick(m_widget.GetSearchField(), Qt::Key_Return);
    EXPECT_EQ(Column(m_widget.GetSearchList(), PresetsWidget::PresetIdRole, true),
        (Ids { "mp4_b", "tv_d", "cap_f", "jpg_g", "lone_h" }));
    // Gives the row building that was scheduled earlier its turn; it must take account of the rows
    // the search has already needed.
    QTest::qWait(50);
    EXPECT_EQ(m_widget.GetSearchList()->count(), 8) << "the later turns add no second row";
}

TEST_F(PresetsBrowserTest, ARefillWhileTheRowsAreBuiltLeavesOneRowPerPresetAndFindsTheNewOne)
{
    Controller();
    const IPresetPtr parent = m_storage->GetPreset("mp4_a");
    ASSERT_TRUE(m_storage->AddUserPreset(parent, "My clip", parent->GetProperty()));
    // The test does not turn the event loop between the two fills, so the second one meets
    // building that is still pending. Rows of both fills must not add up.
    Controller().FillAllPresets();
    QListWidget* results = m_widget.GetSearchList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->count() == 9; }, 2000));
    // Reaching nine once is not enough: this wait would expose rows added late by the earlier
    // fill.
    QTest::qWait(50);
    EXPECT_EQ(results->count(), 9);
    m_widget.FilterSearchList("my clip");
    EXPECT_EQ(Column(results, PresetsWidget::PresetNameRole, true), Ids { "My clip" });
}

// The stored history is the JSON text as the settings hold it, oldest preset first, while the
// expected list runs from the newest.
struct PopularCase {
    const char* name;
    std::string storedHistory;
    int limit;
    Ids popular;
};

class PopularListTest : public PresetsBrowserTest, public testing::WithParamInterface<PopularCase> { };

TEST_P(PopularListTest, ThePopularTabShowsTheHistoryMostRecentFirstThenFeaturedPresets)
{
    m_settings->SetString(Zelmar::Gui::Settings::lastUsedPresetsHistory, GetParam().storedHistory);
    m_settings->SetInt(Zelmar::Settings::featuredPresetsHistoryLength, GetParam().limit);
    Controller();
    EXPECT_EQ(Column(Tab(PresetsWidget::PopularTab), PresetsWidget::PresetIdRole), GetParam().popular);
}

// In HistoryThenFeatured the stored order is reversed to mp4_b, jpg_g, tv_d; then mp4_a and
// phone_c fill the five places, mp4_b being there already and m4a_e finding no room. The unknown
// "gone" takes no place, so a limit of 3 leaves two for featured presets. JSON that is not an
// array counts as no history. At limit 0 the stored tv_d still shows: the limit holds back
// featured presets here, not the history.
INSTANTIATE_TEST_SUITE_P(Histories, PopularListTest,
    testing::Values(PopularCase { "Empty", "", 5, { "mp4_a", "mp4_b", "phone_c", "m4a_e" } },
        PopularCase {
            "HistoryThenFeatured", R"(["tv_d","jpg_g","mp4_b"])", 5, { "mp4_b", "jpg_g", "tv_d", "mp4_a", "phone_c" } },
        PopularCase { "UnknownIdSkipped", R"(["gone","tv_d"])", 3, { "tv_d", "mp4_a", "mp4_b" } },
        PopularCase { "DamagedHistory", R"({"not": "a list"})", 2, { "mp4_a", "mp4_b" } },
        PopularCase { "NoFeaturedAtZero", R"(["tv_d"])", 0, { "tv_d" } }),
    [](const testing::TestParamInfo<PopularCase>& info) { return std::string(info.param.name); });

struct HistoryCase {
    const char* name;
    Ids before;
    int limit;
    std::string added;
    Ids after;
};

class PresetsHistoryTest : public testing::TestWithParam<HistoryCase> { };

TEST_P(PresetsHistoryTest, AddingKeepsEntriesUniqueAndTheNewestWithinTheLimit)
{
    auto settings = std::make_shared<InMemorySettingsManager>();
    settings->SetInt(Zelmar::Settings::featuredPresetsHistoryLength, 5);
    PresetsHistoryManager history(settings);
    for (const std::string& id : GetParam().before) {
        history.AddPreset(id);
    }
    // The limit changes while the manager exists, so it has to be read when a preset is added and
    // not once at construction.
    settings->SetInt(Zelmar::Settings::featuredPresetsHistoryLength, GetParam().limit);
    history.AddPreset(GetParam().added);
    // The two iterators come from separate calls, so GetHistory must return a reference to one
    // container and not a copy.
    EXPECT_EQ(Ids(history.GetHistory().begin(), history.GetHistory().end()), GetParam().after);

    // A second manager on the same settings sees just what was stored, so AddPreset must have
    // saved by itself.
    PresetsHistoryManager reloaded(settings);
    reloaded.LoadHistory();
    EXPECT_EQ(Ids(reloaded.GetHistory().begin(), reloaded.GetHistory().end()), GetParam().after)
        << "the history survives a restart";
}

// A repeated B moves to the end instead of appearing twice. Six entries lose A under a limit of 5
// and keep E and F under a limit of 2. A limit of 0 empties the history, the preset just added
// included.
INSTANTIATE_TEST_SUITE_P(Cases, PresetsHistoryTest,
    testing::Values(HistoryCase { "Repeat", { "A", "B", "C" }, 5, "B", { "A", "C", "B" } },
        HistoryCase { "Full", { "A", "B", "C", "D", "E" }, 5, "F", { "B", "C", "D", "E", "F" } },
        HistoryCase { "LimitLowered", { "A", "B", "C", "D", "E" }, 2, "F", { "E", "F" } },
        HistoryCase { "LimitZero", { "A" }, 0, "F", {} }),
    [](const testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(PresetsHistoryStoreTest, RemovingAnAbsentIdWritesNothingAndAnEmptyStoreKeepsTheHistory)
{
    auto settings = std::make_shared<InMemorySettingsManager>();
    PresetsHistoryManager history(settings);
    history.AddPreset("A");
    // The stored text is replaced without the manager knowing; if RemovePreset saved although "B"
    // is absent, this marker would be overwritten.
    settings->SetString(Zelmar::Gui::Settings::lastUsedPresetsHistory, "sentinel");
    history.RemovePreset("B");
    EXPECT_EQ(settings->GetString(Zelmar::Gui::Settings::lastUsedPresetsHistory, ""), "sentinel");
    settings->SetString(Zelmar::Gui::Settings::lastUsedPresetsHistory, "");
    // Loading finds no stored history and leaves the entry in memory instead of clearing it.
    history.LoadHistory();
    EXPECT_EQ(Ids(history.GetHistory().begin(), history.GetHistory().end()), Ids { "A" });
}

TEST_F(PresetsBrowserTest, AConversionPutsItsPresetFirstOnThePopularTab)
{
    // jpg_g is not featured, so it can reach this tab through the history alone. With the four
    // featured presets it fills exactly the limit of five.
    Controller().AddToHistory(m_storage->GetPreset("jpg_g"));
    EXPECT_EQ(Column(Tab(PresetsWidget::PopularTab), PresetsWidget::PresetIdRole),
        (Ids { "jpg_g", "mp4_a", "mp4_b", "phone_c", "m4a_e" }));
}

TEST_F(PresetsBrowserTest, TheUsersTabIsHiddenUntilThereIsAUserPreset)
{
    Controller();
    EXPECT_TRUE(m_widget.findChild<QToolButton*>("usersTabButton")->isHidden());
    // Asking for the hidden tab leads to the Popular tab, whose button is called
    // featuredTabButton.
    m_widget.SetCurrentTab(PresetsWidget::UsersTab);
    EXPECT_EQ(m_widget.GetCurrentTab(), PresetsWidget::PopularTab);
    EXPECT_TRUE(m_widget.findChild<QToolButton*>("featuredTabButton")->isChecked());
}

TEST_F(PresetsBrowserTest, AUserPresetIsStoredAndOfferedAtOnceAndDeletedOnlyAfterAsking)
{
    Controller();
    const IPresetPtr parent = m_storage->GetPreset("mp4_a");
    // The preset goes straight to the storage and the test asks for no refill, so the tab, its
    // button and the current tab must follow the storage's change.
    const IPresetPtr mine = m_storage->AddUserPreset(parent, "My clip", parent->GetProperty());
    ASSERT_TRUE(mine);
    const std::string id = mine->GetId();
    EXPECT_EQ(Column(Tab(PresetsWidget::UsersTab), PresetsWidget::PresetIdRole), Ids { id });
    EXPECT_FALSE(m_widget.findChild<QToolButton*>("usersTabButton")->isHidden());
    EXPECT_EQ(m_widget.GetCurrentTab(), PresetsWidget::UsersTab);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(User().ToUtf8()))) << "the user preset is written at once";

    // Made current so that its deletion also has to report CurrentPresetRemoved.
    m_widget.SetCurrentPreset(m_storage->GetPreset(id), PresetsWidget::UsersTab);
    QSignalSpy removed(&Controller(), &PresetsController::CurrentPresetRemoved);
    int asked = 0;
    bool answer = false;
    // The answer is captured by reference, so setting it to true later changes what the same
    // callback returns.
    m_widget.SetDeleteConfirmation([&](const QString& name) {
        ++asked;
        EXPECT_EQ(name, "My clip");
        return answer;
    });
    Tab(PresetsWidget::UsersTab)->setCurrentRow(0);
    m_widget.DeleteSelectedUserPreset();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_storage->GetPreset(id)) << "No keeps the preset";

    answer = true;
    // Deletion acts on the selected row, so the row is selected again before the second attempt.
    Tab(PresetsWidget::UsersTab)->setCurrentRow(0);
    m_widget.DeleteSelectedUserPreset();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(m_storage->GetPreset(id));
    EXPECT_EQ(Tab(PresetsWidget::UsersTab)->count(), 0);
    EXPECT_TRUE(m_widget.findChild<QToolButton*>("usersTabButton")->isHidden());
    EXPECT_EQ(m_widget.GetCurrentTab(), PresetsWidget::PopularTab);
    // The spy has covered both attempts, so a count of one also shows that the refused deletion
    // sent nothing.
    EXPECT_EQ(removed.count(), 1) << "the owner is told to choose another current preset";

    auto reloaded = PresetStorage::Create();
    reloaded->LoadPresets(Standard(), User());
    EXPECT_FALSE(reloaded->GetPreset(id)) << "the deletion is stored";
}

struct BadgeCase {
    const char* name;
    Zelmar::TranscodingFeatures features;
    int kind;
};

class AccelerationBadgeTest : public PresetsBrowserTest, public testing::WithParamInterface<BadgeCase> { };

TEST_P(AccelerationBadgeTest, ThePresetsTilesFollowTheCoresReport)
{
    Controller();
    AccelerationCapabilitiesHandler* handler = m_widget.GetAccelerationCapabilitiesHandler();
    QSignalSpy updated(handler, &AccelerationCapabilitiesHandler::UpdateCurrentPresetAcceleration);
    // The preset is now both a tile on the Popular tab and the widget's current item; the two
    // carry the role separately and both are checked.
    m_widget.SetCurrentPreset(m_storage->GetPreset("mp4_b"), PresetsWidget::PopularTab);
    // Reported from a worker thread, as the core does.
    std::thread([&] { handler->OnPresetsCapabilitiesChanged({ { "mp4_b", GetParam().features } }); }).join();
    // The join proves that the report call has returned, not that this thread has handled it; that
    // can need a turn of the event loop here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.count() == 1; }, 2000));
    QListWidgetItem* tile
        = PresetsWidget::FindItem(Tab(PresetsWidget::PopularTab), "mp4_b", PresetsWidget::PresetIdRole);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->data(AccelerationCapabilitiesHandler::AccelerationRole).toInt(), GetParam().kind);
    EXPECT_EQ(
        m_widget.GetCurrentItem()->data(AccelerationCapabilitiesHandler::AccelerationRole).toInt(), GetParam().kind);
    QListWidgetItem* other
        = PresetsWidget::FindItem(Tab(PresetsWidget::PopularTab), "mp4_a", PresetsWidget::PresetIdRole);
    EXPECT_EQ(other->data(AccelerationCapabilitiesHandler::AccelerationRole).toInt(),
        AccelerationCapabilitiesHandler::KindNone);
    for (int row = 0; row < Tab(PresetsWidget::VideoTab)->count(); ++row) {
        EXPECT_FALSE(
            Tab(PresetsWidget::VideoTab)->item(row)->data(AccelerationCapabilitiesHandler::AccelerationRole).isValid())
            << "group tiles carry no badge";
    }
    // The Popular tab built again after the report is marked at once.
    Controller().AddToHistory(m_storage->GetPreset("mp4_b"));
    EXPECT_EQ(Tab(PresetsWidget::PopularTab)->item(0)->data(AccelerationCapabilitiesHandler::AccelerationRole).toInt(),
        GetParam().kind);
}

// The value 3 stands for none of the four named features and must map to KindNone. The update
// signal is expected in that case too, since the test waits for it.
INSTANTIATE_TEST_SUITE_P(Kinds, AccelerationBadgeTest,
    testing::Values(
        BadgeCase { "Hyperpass", Zelmar::TranscodingFeaturesHyperpass, AccelerationCapabilitiesHandler::KindHyperpass },
        BadgeCase { "Intel", Zelmar::TranscodingFeaturesIntel, AccelerationCapabilitiesHandler::KindIntel },
        BadgeCase { "Nvidia", Zelmar::TranscodingFeaturesNvidia, AccelerationCapabilitiesHandler::KindNvidia },
        BadgeCase { "Amd", Zelmar::TranscodingFeaturesAmd, AccelerationCapabilitiesHandler::KindAmd },
        BadgeCase {
            "Unknown", static_cast<Zelmar::TranscodingFeatures>(3), AccelerationCapabilitiesHandler::KindNone }),
    [](const testing::TestParamInfo<BadgeCase>& info) { return std::string(info.param.name); });

TEST_F(PresetsBrowserTest, TheSameReportTwiceChangesNothingAndAChangedOneMovesTheBadge)
{
    Controller();
    AccelerationCapabilitiesHandler* handler = m_widget.GetAccelerationCapabilitiesHandler();
    QSignalSpy updated(handler, &AccelerationCapabilitiesHandler::UpdateCurrentPresetAcceleration);
    handler->OnPresetsCapabilitiesChanged({ { "mp4_a", Zelmar::TranscodingFeaturesNvidia } });
    handler->OnPresetsCapabilitiesChanged({ { "mp4_a", Zelmar::TranscodingFeaturesNvidia } });
    // A second signal must not come, so the loop runs for a while before the count is read; two
    // equal reports give one update.
    QTest::qWait(50);
    EXPECT_EQ(updated.count(), 1);
    handler->OnPresetsCapabilitiesChanged({ { "mp4_a", Zelmar::TranscodingFeaturesAmd } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return updated.count() == 2; }, 2000));
    EXPECT_EQ(PresetsWidget::FindItem(Tab(PresetsWidget::PopularTab), "mp4_a", PresetsWidget::PresetIdRole)
                  ->data(AccelerationCapabilitiesHandler::AccelerationRole)
                  .toInt(),
        AccelerationCapabilitiesHandler::KindAmd);
}

TEST_F(PresetsBrowserTest, InitializingWithoutAStorageIsRefused)
{
    // The exception type shows that a null storage must be caught before the widget tries to use
    // it.
    EXPECT_THROW(m_widget.Initialize(nullptr), std::invalid_argument);
}

} // namespace
