/*
 * Tests the main window from its opening place to the end of a batch. Placement is checked as a
 * plain calculation from stored geometry and screen rectangles, without a window. The list
 * commands run on a window with its mediators and real media files, and the language, tray and
 * batch-end tests use a bare form. Most effects arrive through the event loop, so tests act, pump
 * until the state is reached, and then check. The removal statistics are one shared instance,
 * which the item command fixture empties before and after each test.
 */
#include "MainWindow/MainForm.h"

#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"
#include "FileListTestSupport.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "MediatorTestSupport.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Statistics/MainWindowStatistics.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/FileMediaFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::FileListTest;
using Zelmar::MainFormTest::QuietForm;

namespace {

using Zelmar::Test::Fixture;

// ---- where the window opens ------------------------------------------------------------------

struct PlacementCase {
    const char* name;
    // Left default-constructed for a first start, which is a different input from a stored
    // geometry of zero size.
    MainForm::StoredPlacement stored;
    QList<QRect> screens;
    MainForm::Placement::Kind kind;
    // For a maximised window this is the normal rectangle it returns to, not the area it covers.
    QRect rect;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> { };

// The usable area is 40 pixels lower than the full screen in Left; sizes and centring are worked
// out from this one, while the screens list decides whether a stored place still exists.
const QRect Available(0, 0, 1920, 1040);
const QRect Left(0, 0, 1920, 1080);
const QRect Right(1920, 0, 1920, 1080);
// Height kept free for the title bar: a window 1500 high is cut to 1040 - 30 = 1010.
const int Title = 30;

// Sets hasGeometry whatever the rectangle is, so Stored(QRect(100, 80, 0, 0)) tests a geometry
// that is present but has no size.
MainForm::StoredPlacement Stored(QRect normal, bool maximized = false)
{
    MainForm::StoredPlacement stored;
    stored.hasGeometry = true;
    stored.maximized = maximized;
    stored.normal = normal;
    return stored;
}

TEST_P(PlacementTest, TheWindowOpensOnAScreenThatExists)
{
    const PlacementCase& c = GetParam();
    const MainForm::Placement placement = MainForm::ComputePlacement(c.stored, Available, Title, c.screens);
    EXPECT_EQ(placement.kind, c.kind);
    EXPECT_EQ(placement.rect, c.rect);
    EXPECT_EQ(placement.minimum, QSize(1134, 690)) << "80 % of 1040 is more than 690";
    // AdjustSize carries no rectangle, so there is no corner to look for.
    if (placement.kind != MainForm::Placement::AdjustSize && placement.rect.isValid()) {
        bool onAScreen = false;
        for (const QRect& screen : c.screens) {
            // Only the top left corner has to be on a screen; the rest may reach past its edge.
            // For SecondScreenGone the corner (359, 169) lies in Left, whereas the stored (2000,
            // 50) does not.
            onAScreen = onAScreen || screen.contains(placement.rect.topLeft());
        }
        EXPECT_TRUE(onAScreen) << "the window would open where nobody sees it";
    }
}

// A place that is gone is replaced by centring on the usable area: 1200 x 700 gives 959 - 600 =
// 359 and 519 - 350 = 169. A width of 2500 is first cut to 1920; centring would then give 959 -
// 960 = -1, and the expected left edge is 0. A stored corner that is still on a screen is kept
// even when the height is cut.
INSTANTIATE_TEST_SUITE_P(Stored, PlacementTest,
    ::testing::Values(
        // The centre of 1920 x 1040 is (959, 519): 959 - 567 across and 519 - 345 down.
        PlacementCase { "FirstStart", {}, { Left }, MainForm::Placement::Geometry, QRect(392, 174, 1134, 690) },
        PlacementCase { "StoredPlaceKept", Stored(QRect(100, 80, 1200, 700)), { Left },
            MainForm::Placement::Geometry, QRect(100, 80, 1200, 700) },
        PlacementCase { "OnTheSecondScreen", Stored(QRect(2000, 50, 1200, 700)), { Left, Right },
            MainForm::Placement::Geometry, QRect(2000, 50, 1200, 700) },
        // The monitor at the right was unplugged: the size stays, the place comes onto the screen.
        PlacementCase { "SecondScreenGone", Stored(QRect(2000, 50, 1200, 700)), { Left },
            MainForm::Placement::Geometry, QRect(359, 169, 1200, 700) },
        PlacementCase { "WiderThanTheScreenThatStays", Stored(QRect(2000, 50, 2500, 700)), { Left },
            MainForm::Placement::Geometry, QRect(0, 169, 1920, 700) },
        PlacementCase { "TooHighIsCut", Stored(QRect(10, 40, 1200, 1500)), { Left }, MainForm::Placement::Geometry,
            QRect(10, 40, 1200, 1010) },
        PlacementCase { "MaximisedKeepsItsNormalPlace", Stored(QRect(100, 80, 1200, 700), true), { Left },
            MainForm::Placement::Maximized, QRect(100, 80, 1200, 700) },
        PlacementCase { "MaximisedOnAScreenThatIsGone", Stored(QRect(2000, 50, 1200, 700), true), { Left },
            MainForm::Placement::Maximized, QRect(359, 169, 1200, 700) },
        PlacementCase { "NoStoredSize", Stored(QRect(100, 80, 0, 0)), { Left }, MainForm::Placement::AdjustSize,
            QRect() }),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// 80 % of 738 is 590.4, which is below 690, so the minimum height drops to 590 while the opening
// height stays 690. Plain centring would put the top at 368 - 345 = 23, under the 30 needed for
// the title bar, hence the check on the top edge.
TEST(PlacementSmallScreenTest, TheMinimumHeightLeavesRoomOnASmallScreen)
{
    const MainForm::Placement placement = MainForm::ComputePlacement({}, QRect(0, 0, 1366, 738), 30, { QRect(0, 0, 1366, 768) });
    EXPECT_EQ(placement.minimum, QSize(1134, 590));
    EXPECT_EQ(placement.rect.height(), 690);
    EXPECT_GE(placement.rect.top(), 30);
}

// ---- the list's context menu and the item commands --------------------------------------------

class ItemCommandsTest : public MediatorTest::WindowWithMediatorsTest<QuietForm> {
protected:
    void SetUp() override
    {
        WindowWithMediatorsTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // looked for here before the form is used.
        ASSERT_FALSE(HasFatalFailure());
        form.resize(1200, 760);
        form.show();
        // Taking the properties also resets them, so a removal way recorded earlier cannot count
        // as the first one in this test.
        Ostrel::MainWindowStatistics::GetInstance().TakeProperties();
        // Questions of the list (remove all?) are answered yes, and counted.
        QObject::connect(&answering, &QTimer::timeout, [this] {
            // A modal question holds up the code that opened it, but timers still fire in its
            // event loop. That is why the answer comes from a timer and not from the test body.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The box is closed in the same tick, so one question is counted once.
                ++questions;
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                    yes->click();
                } else {
                    // A box without a Yes button is dismissed too, or the test would wait on it
                    // for good.
                    box->reject();
                }
            }
        });
        answering.start(20);
    }
    void TearDown() override
    {
        // The base goes first, so that whatever is recorded while the window and mediators are
        // taken down is dropped as well.
        WindowWithMediatorsTest::TearDown();
        Ostrel::MainWindowStatistics::GetInstance().TakeProperties();
    }
    // A video, a second video, and a file that cannot be converted.
    void AddThree()
    {
        form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
            QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)),
            QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::RandomBytes)) });
        // A row appears before its file has been examined, so the row count alone is not enough:
        // no item may be unready and the model may not be busy. Afterwards row 0 and row 1 are
        // videos and row 2 is the random bytes, an order the tests rely on.
        ASSERT_TRUE(PumpUntil([&] {
            return List()->rowCount() == 3 && core.GetNotReadyItems().empty()
                && !(core.GetStatus() & MainForm::StatusBusy);
        }, 20000));
        Pump();
    }
    void Select(std::initializer_list<int> rows)
    {
        ui.files->clearSelection();
        for (int row : rows) {
            // The Select flag adds to the selection without clearing it, so the rows accumulate.
            // The current item is not changed by this; a test that needs one sets it separately.
            ui.files->selectionModel()->select(List()->index(row), QItemSelectionModel::Select);
        }
    }
    // The entries of the menu by object name: enabled or not.
    static std::map<std::string, bool> Entries(const QMenu& menu)
    {
        // Keyed by object name, so the result does not depend on the language. Comparing the whole
        // map also catches an entry that is missing or was added.
        std::map<std::string, bool> entries;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                entries[action->objectName().toStdString()] = action->isEnabled();
            }
        }
        return entries;
    }
    QAction* Entry(QMenu& menu, const char* name) const { return menu.findChild<QAction*>(QLatin1String(name)); }

    // The connected lambda captures the fixture; since the timer is a member, the connection ends
    // with it.
    QTimer answering;
    int questions = 0;
};

struct MenuCase {
    const char* name;
    // The order counts: the first row stands for the one that was clicked, so { 1, 2 } and { 2, 0
    // } expect different menus.
    std::vector<int> selected;
    bool join;
    bool converting;
    // When false, the test stops after finding no menu and the five flags below are not looked at.
    bool hasMenu;
    // Duplicate, Remove, Remove All, Rename, File Information...
    bool duplicate, remove, removeAll, rename, information;
};

class ContextMenuTest : public ItemCommandsTest, public ::testing::WithParamInterface<MenuCase> { };

TEST_P(ContextMenuTest, TheEntriesFollowTheSelectedItemAndTheState)
{
    const MenuCase& c = GetParam();
    AddThree();
    if (c.join) {
        // The box can be ticked only once the window has enabled it, which may take some turns of
        // the event loop.
        ASSERT_TRUE(PumpUntil([&] { return ui.joinCheckBox->isEnabled(); }));
        ui.joinCheckBox->setChecked(true);
        // The joined item takes row 0 and moves the files down by one, so the row numbers in the
        // case refer to this longer list.
        ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 4; })) << "the joined item heads the list";
    }
    if (c.converting) {
        // The batch clears the selection as it starts; the user clicks a row afterwards.
        form.OnTranscoderModelStatusChanged(core.GetStatus() | MainForm::StatusConverting);
    }
    ui.files->clearSelection();
    for (int row : c.selected) {
        ui.files->selectionModel()->select(List()->index(row), QItemSelectionModel::Select);
    }
    // An empty selection gives an invalid index, as a click beside the rows would.
    const QModelIndex clicked = c.selected.empty() ? QModelIndex() : List()->index(c.selected.front());
    // The caller owns the menu, and a null result means that none is to be shown.
    std::unique_ptr<QMenu> menu(form.CreateContextMenu(clicked));
    ASSERT_EQ(menu != nullptr, c.hasMenu);
    if (!menu) {
        return;
    }
    EXPECT_EQ(menu->objectName(), "mainFormContextMenu");
    const std::map<std::string, bool> expected { { "addDuplicateContext", c.duplicate },
        { "addRemoveContext", c.remove }, { "addRemoveAllContext", c.removeAll }, { "addRenameContext", c.rename },
        { "addFileInformationContext", c.information } };
    EXPECT_EQ(Entries(*menu), expected);
    if (c.converting) {
        // The model's own status carries no converting flag, so this takes the window out of the
        // pretended batch before the fixture is torn down.
        form.OnTranscoderModelStatusChanged(core.GetStatus());
    }
}

// After the name and the rows, the flags read join, converting, hasMenu, then duplicate, remove,
// removeAll, rename, information. ABrokenFile thus expects a menu in which only Remove and Remove
// All are on. WhileConverting still expects a menu, but with all five entries off.
INSTANTIATE_TEST_SUITE_P(Selections, ContextMenuTest,
    ::testing::Values(MenuCase { "NothingSelected", {}, false, false, false, false, false, false, false, false },
        MenuCase { "OneVideo", { 0 }, false, false, true, true, true, true, true, true },
        MenuCase { "ABrokenFile", { 2 }, false, false, true, false, true, true, false, false },
        // The first selected row decides; the others are removed with it.
        MenuCase { "SeveralFromAVideo", { 1, 2 }, false, false, true, true, true, true, true, true },
        MenuCase { "SeveralFromABrokenFile", { 2, 0 }, false, false, true, false, true, true, false, false },
        // Row 1 under the joined item is the first file; it cannot be renamed on its own.
        MenuCase { "JoinedMember", { 1 }, true, false, true, true, true, true, false, true },
        MenuCase { "WhileConverting", { 0 }, false, true, true, false, false, false, false, false }),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(ItemCommandsTest, ContextRemoveTakesTheSelectedRowsAndRemoveAllCountsEveryFile)
{
    AddThree();
    Select({ 0, 2 });
    // Row numbers shift when rows go, so the survivor is recognised by its uid.
    const uint32_t kept = List()->GetUidByRow(1);
    {
        // Row 0 is clicked but rows 0 and 2 are selected; both must go, which leaves one of the
        // three.
        std::unique_ptr<QMenu> menu(form.CreateContextMenu(List()->index(0)));
        ASSERT_NE(menu, nullptr);
        Entry(*menu, "addRemoveContext")->trigger();
    }
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 1; }));
    EXPECT_EQ(List()->GetUidByRow(0), kept);
    auto& statistics = Ostrel::MainWindowStatistics::GetInstance();
    EXPECT_EQ(statistics.GetRemovalWay(), Ostrel::MainWindowStatistics::RemoveFromContextMenu);

    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp3)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Png)) });
    // One file was left and two were added, which makes the three that Remove All has to count.
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 3 && core.GetNotReadyItems().empty(); }, 20000));
    // Only one row is selected, to show that Remove All does not depend on the selection.
    Select({ 1 });
    // The count is compared as a difference, so the two files removed above do not enter into it.
    const int before = statistics.GetFilesRemoved();
    {
        std::unique_ptr<QMenu> menu(form.CreateContextMenu(List()->index(1)));
        ASSERT_NE(menu, nullptr);
        Entry(*menu, "addRemoveAllContext")->trigger();
    }
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 0; }));
    // The counter covers the whole test, so 1 also shows that removing the two selected rows asked
    // nothing.
    EXPECT_EQ(questions, 1) << "removing everything asks first";
    EXPECT_EQ(statistics.GetFilesRemoved() - before, 3);
    EXPECT_EQ(statistics.GetRemovalWay(), Ostrel::MainWindowStatistics::RemoveFromContextMenu)
        << "only the first way since the last send is kept";
    // Taken last, because taking the properties empties the record that the checks above read.
    EXPECT_EQ(statistics.TakeProperties().at("FILE_REMOVAL_OPTION"), "REMOVE_FROM_CONTEXT_MENU");
}

TEST_F(ItemCommandsTest, TheHotkeysWayIsRecordedWhenItComesFirst)
{
    AddThree();
    // The Remove action follows the current item, not only the selection, so both are set before
    // it is triggered.
    ui.files->setCurrentIndex(List()->index(0));
    Select({ 0 });
    ui.actionRemove->trigger();
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 2; }));
    // The header's command works on ticked rows, so a row is ticked through the model before the
    // header's signal is emitted in place of a click.
    List()->setData(List()->index(0), true, CheckedRole);
    emit ui.itemListHeader->RemoveSelectedItems();
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() < 2; }));
    const auto properties = Ostrel::MainWindowStatistics::GetInstance().TakeProperties();
    // Both removals have happened by now, and the property still names the first.
    EXPECT_EQ(properties.at("FILE_REMOVAL_OPTION"), "REMOVE_BY_HOTKEY") << "a later header removal must not win";
}

TEST_F(ItemCommandsTest, FileInformationAsksForTheSelectedItem)
{
    AddThree();
    Select({ 1 });
    std::vector<uint32_t> asked;
    QObject::connect(&form, &MainForm::FileInfoClickedInMenu, [&asked](uint32_t uid) { asked.push_back(uid); });
    std::unique_ptr<QMenu> menu(form.CreateContextMenu(List()->index(1)));
    ASSERT_NE(menu, nullptr);
    Entry(*menu, "addFileInformationContext")->trigger();
    // Comparing the whole vector checks two things at once: the signal came exactly once, and with
    // the uid of row 1.
    EXPECT_EQ(asked, std::vector<uint32_t> { List()->GetUidByRow(1) });
}

TEST_F(ItemCommandsTest, TheItemActionsFollowTheCurrentItem)
{
    AddThree();
    // 0xFFFFFFFF is the uid that stands for no current item.
    form.SetCurrentItemUid(0xFFFFFFFF);
    EXPECT_FALSE(ui.actionRemove->isEnabled()) << "no current item, nothing to remove";
    EXPECT_FALSE(ui.actionDuplicate->isEnabled());
    form.SetCurrentItemUid(List()->GetUidByRow(0));
    EXPECT_TRUE(ui.actionDuplicate->isEnabled());
    EXPECT_TRUE(ui.actionFile_Information->isEnabled());
    EXPECT_TRUE(ui.actionRemove->isEnabled());
    // Row 2 is the file of random bytes: it can be removed, but not duplicated or inspected.
    form.SetCurrentItemUid(List()->GetUidByRow(2));
    EXPECT_FALSE(ui.actionDuplicate->isEnabled()) << "a file that cannot be converted is not duplicated";
    EXPECT_FALSE(ui.actionFile_Information->isEnabled());
    EXPECT_TRUE(ui.actionRemove->isEnabled());
    EXPECT_TRUE(ui.actionRemove_All->isEnabled());
    // The current item goes: nothing is current until the list says so.
    const uint32_t gone = List()->GetUidByRow(2);
    // Clearing works by uid: it is given the item that goes, which here is the current one.
    form.ClearCurrentItemUid(gone);
    EXPECT_EQ(form.GetCurrentItemUid(), 0xFFFFFFFFu);
    // Clearing another item while nothing is current must leave the value as it is.
    form.ClearCurrentItemUid(List()->GetUidByRow(0));
    EXPECT_EQ(form.GetCurrentItemUid(), 0xFFFFFFFFu);
}

// The program ends with a row's quality pop-up open, as on a termination signal, which quits
// without closing the windows first: the list goes, then the rows, which close the pop-up and
// must not read the list that is gone.
TEST_F(ItemCommandsTest, TheMediatorsGoWhileARowsQualityPopUpIsOpen)
{
    AddThree();
    // The row's controls live in a widget that the view holds for the index, so the quality button
    // is searched for there and not in the form.
    auto* row = qobject_cast<QWidget*>(ui.files->indexWidget(List()->index(0)));
    ASSERT_NE(row, nullptr);
    auto* quality = row->findChild<QAbstractButton*>(QStringLiteral("outputQualityWidget"));
    ASSERT_NE(quality, nullptr);
    quality->click();
    ASSERT_TRUE(PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    // A QPointer turns null when its widget is deleted, so the check at the end may look at it
    // whether the pop-up was destroyed or only closed.
    QPointer<QWidget> popup = QApplication::activePopupWidget();

    // Destroys the mediators while the form and the open pop-up still exist, which is the order
    // under test.
    mediator.reset();
    EXPECT_TRUE(!popup || !popup->isVisible());
}

// ---- language change ----------------------------------------------------------------------------

// Every text of the window's own context comes back marked, so that what was retranslated shows.
class MarkingTranslator : public QTranslator {
public:
    // A translator without a loaded file counts as empty, and Qt sends no language change event
    // when an empty one is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QByteArray name(context);
        if (name == "Zelmar::MainForm" || name == "MainFormClass") {
            return QStringLiteral("~") + QString::fromUtf8(source);
        }
        // A null string means no translation, so texts of other contexts keep their source
        // wording.
        return QString();
    }
};

TEST(MainWindowLanguageTest, ALanguageChangeRetranslatesTheMenusAndTheDragArea)
{
    TranscoderModel core;
    QuietForm form(core);
    Ui::MainFormClass& ui = form.GetUi();
    // Used only before the switch: the language change replaces this menu, so later reads ask the
    // form for it again.
    QMenu* tray = form.GetTrayMenu();
    ASSERT_NE(tray, nullptr);
    const QString show = tray->actions().first()->text();
    // Makes sure the mark is not there beforehand, or finding it later would prove nothing.
    ASSERT_FALSE(show.startsWith(QLatin1Char('~')));

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Qt passes the language change on to the windows through posted events, so the texts are new
    // only after the event loop has run.
    Pump();
    // The tray menu is made anew; the old one must not be what the icon still offers.
    ASSERT_NE(form.GetTrayMenu(), nullptr);
    // Copies the texts while the translator is installed, because removing it changes the menu
    // again.
    const QStringList trayTexts = [&] {
        QStringList texts;
        for (QAction* action : form.GetTrayMenu()->actions()) {
            // Hidden entries are left out; the two that remain are the show entry and Exit.
            if (action->isVisible()) {
                texts << action->text();
            }
        }
        return texts;
    }();
    QMenu* language = form.findChild<QMenu*>(QStringLiteral("m_localesMenu"));
    const QString addVideo = ui.actionAdd_Video->text();
    // The marked texts have been collected by now. Removing the translator sends a second language
    // change, which the last two checks rely on.
    QCoreApplication::removeTranslator(&translator);
    Pump();

    ASSERT_EQ(trayTexts.size(), 2);
    EXPECT_TRUE(trayTexts[0].startsWith(QLatin1String("~Show "))) << trayTexts[0].toStdString();
    EXPECT_EQ(trayTexts[1], "~Exit");
    ASSERT_NE(language, nullptr);
    EXPECT_TRUE(addVideo.startsWith(QLatin1Char('~'))) << addVideo.toStdString();
    // Back in English once the translation is gone.
    EXPECT_EQ(form.GetTrayMenu()->actions().first()->text(), show);
    EXPECT_EQ(language->title(), "Language");
}

} // namespace

namespace {

// Without a tray to come back from, hiding the window would lose it: it goes to the task bar.
TEST(MainWindowTrayTest, WithoutATrayMinimisingKeepsTheWindowReachable)
{
    // The fallback can be seen only on a desktop without a tray, so elsewhere the test is skipped
    // and not counted as passed.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "this desktop has a tray; the window goes there instead";
    }
    TranscoderModel core;
    QuietForm form(core);
    form.show();
    Pump();
    form.GetUi().minimizeToTray->click();
    Pump();
    // A minimised window is not hidden in Qt's sense, so this and the next check together tell the
    // task bar from the tray.
    EXPECT_FALSE(form.isHidden());
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
}

} // namespace

namespace {

// Records the message in place of the form's own notification, so the test can count messages
// without anything appearing on the desktop.
class NotifyingForm : public QuietForm {
public:
    using QuietForm::QuietForm;
    QStringList told;

protected:
    void NotifyBatchEnd(const QString&, const QString& text) override { told << text; }
};

struct BatchEndCase {
    const char* name;
    // Whether the window is hidden, as it is in the tray, when the batch ends.
    bool hidden;
    bool success;
    int told;
    // The state expected after the batch has ended, not the one the window starts in.
    bool minimised;
};

class BatchEndTest : public ::testing::TestWithParam<BatchEndCase> { };

TEST_P(BatchEndTest, AWindowInTheTrayIsToldAndComesBack)
{
    const BatchEndCase& c = GetParam();
    TranscoderModel core;
    NotifyingForm form(core);
    form.show();
    Pump();
    if (c.hidden) {
        form.hide();
    }
    // The end of the batch is reported by hand, so no file is converted and success is simply an
    // input.
    form.OnAllTranscodingCompleted(c.success, {});
    Pump();
    EXPECT_EQ(form.told.size(), c.told);
    EXPECT_TRUE(form.isVisible()) << "the window must not stay lost in the tray";
    // The flag test yields a QFlags value, so it is turned into a bool before it is compared with
    // the expected one.
    EXPECT_EQ(bool(form.windowState() & Qt::WindowMinimized), c.minimised)
        << "a failed batch comes back full size, to show what failed";
}

// A hidden window gets one message and becomes visible in both cases: minimised after a success,
// at normal size after a failure. A window already on screen gets no message and is not minimised.
INSTANTIATE_TEST_SUITE_P(Ends, BatchEndTest,
    ::testing::Values(BatchEndCase { "InTraySucceeded", true, true, 1, true },
        BatchEndCase { "InTrayFailed", true, false, 1, false },
        BatchEndCase { "OnScreen", false, true, 0, false }),
    [](const ::testing::TestParamInfo<BatchEndCase>& info) { return std::string(info.param.name); });

} // namespace
