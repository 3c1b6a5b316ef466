/*
 * Checks the button bars, the segment list and the tips panel around the player: which key or
 * click ends in which observer call, and with which id or number. The key tests build a bar in the
 * shown window of WindowFixture, send the key to the window and expect one call on a strict gmock
 * observer. Bars built without that fixture are preceded by a call to GetHotkeyManager whose
 * result is held until they are gone. The segment tests share a fixture with one row and one
 * observer. The last test installs a marking translator and checks that widgets already built take
 * up the new texts.
 */
#include "TrimWidgetsTestSupport.h"

#include "Features/Cut/Adapters/IPlaybackControls.h"
#include "Features/Cut/Details/CutItemCollection.h"
#include "Features/Cut/Details/CutItemCollectionDelegate.h"
#include "Features/Cut/Details/CutTutorialPanel.h"
#include "Features/Cut/Details/PlaybackControls.h"
#include "Features/Cut/Details/PlayerCutControls.h"
#include "Features/Cut/Details/PlayerToolbar.h"
#include "Features/Cut/Details/Timeline.h"
#include "Features/Cut/Details/TimelineMarker.h"
#include "Features/Cut/Details/ZoomSlider.h"
#include "Utils/HotkeyManagerInstance.h"
#include "Utils/PlayerViewModeWidget.h"
#include "ui/Hotkey/HotkeyManager.h"
#include "ui/WidgetKit/ZSliderButton.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace Zelmar::Ostrel;
using Adapters::ITimelineMarker;
using Adapters::PresenterCutInterval;
using Entities::CutInterval;
using ::testing::_;
using ::testing::StrictMock;
using namespace Zelmar::Ostrel::TrimWidgetsSupport;

// ---- cut controls, playback controls and toolbar keys

class CutControlsObserver : public Adapters::IPlayerCutControlsEventObserver {
public:
    MOCK_METHOD(void, OnSetCutMarkerClicked, (), (override));
    MOCK_METHOD(void, OnCutClicked, (), (override));
};

class UndoRedoObserver : public Adapters::IUndoRedoControlsObserver {
public:
    MOCK_METHOD(void, OnUndoClicked, (), (override));
    MOCK_METHOD(void, OnRedoClicked, (), (override));
};

class CutControlsKeys : public WindowFixture, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(CutControlsKeys, KeysClickTheirButtons)
{
    auto* controls = new Details::PlayerCutControls(window.get());
    layout->addWidget(controls);
    Show();
    StrictMock<CutControlsObserver> cut;
    StrictMock<UndoRedoObserver> undo;
    controls->AddObserver(static_cast<Adapters::IPlayerCutControlsEventObserver*>(&cut));
    controls->AddObserver(static_cast<Adapters::IUndoRedoControlsObserver*>(&undo));
    switch (GetParam().expected) {
    case 0:
        EXPECT_CALL(cut, OnSetCutMarkerClicked());
        break;
    case 1:
        EXPECT_CALL(cut, OnCutClicked());
        break;
    case 2:
        EXPECT_CALL(undo, OnUndoClicked());
        break;
    case 3:
        EXPECT_CALL(undo, OnRedoClicked());
        break;
    }
    QTest::keyClick(window.get(), static_cast<Qt::Key>(GetParam().key), GetParam().modifiers);
    // A disabled button takes no key.
    controls->SetEnabled(Adapters::PlayerCutControl::SetCutMarker, false);
    controls->SetEnabled(Adapters::PlayerCutControl::Cut, false);
    controls->SetEnabled(Adapters::UndoRedoControl::Undo, false);
    controls->SetEnabled(Adapters::UndoRedoControl::Redo, false);
    // The same key again: the expectation above allows one call, so a click through the disabled
    // button would be one too many and fail the test.
    QTest::keyClick(window.get(), static_cast<Qt::Key>(GetParam().key), GetParam().modifiers);
    controls->RemoveObserver(static_cast<Adapters::IPlayerCutControlsEventObserver*>(&cut));
    controls->RemoveObserver(static_cast<Adapters::IUndoRedoControlsObserver*>(&undo));
}

// Redo has two keys with the same expected number. Plain Delete cuts here, while Ctrl+Delete
// belongs to the delete button of a timeline marker.
INSTANTIATE_TEST_SUITE_P(Table, CutControlsKeys,
    ::testing::Values(KeyCase { "SetCutMarker", Qt::Key_C, Qt::NoModifier, 0 },
        KeyCase { "Cut", Qt::Key_Delete, Qt::NoModifier, 1 }, KeyCase { "Undo", Qt::Key_Z, Qt::ControlModifier, 2 },
        KeyCase { "Redo", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 3 },
        KeyCase { "RedoSecondKey", Qt::Key_Y, Qt::ControlModifier, 3 }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(CutControlsTest, UnknownControlsAndSeparateLists)
{
    // Declared before the controls, so it is destroyed after them.
    auto hotkeys = GetHotkeyManager();
    Details::PlayerCutControls controls;
    StrictMock<CutControlsObserver> cut;
    controls.AddObserver(static_cast<Adapters::IPlayerCutControlsEventObserver*>(&cut));
    // The value 5 names no control: it counts as disabled, and setting its state changes nothing,
    // as Cut stays enabled.
    EXPECT_FALSE(controls.IsEnabled(static_cast<Adapters::PlayerCutControl>(5)));
    controls.SetEnabled(static_cast<Adapters::PlayerCutControl>(5), false);
    EXPECT_TRUE(controls.IsEnabled(Adapters::PlayerCutControl::Cut));
    // Undo and redo clicks never reach the cut observers.
    controls.findChild<QPushButton*>("undoButton")->click();
    controls.findChild<QPushButton*>("redoButton")->click();
    controls.RemoveObserver(static_cast<Adapters::IPlayerCutControlsEventObserver*>(&cut));
}

class PlaybackObserver : public Adapters::IPlaybackControlsObserver {
public:
    MOCK_METHOD(void, OnControlClicked, (Adapters::PlaybackControl), (override));
};

class ToolbarObserver : public Adapters::IPlayerToolbarObserver {
public:
    MOCK_METHOD(void, OnControlClicked, (Adapters::PlayerToolbarControl), (override));
};

class PlaybackKeys : public WindowFixture, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(PlaybackKeys, KeysClickTheirButtons)
{
    auto* toolbar = new Details::PlayerToolbar();
    // The layout gives the toolbar a parent, so the window would delete it as well. Deleting it
    // through this pointer while the window still lives takes it out of the window's children, and
    // it is not deleted twice.
    std::unique_ptr<Details::PlayerToolbar> owner(toolbar);
    layout->addWidget(toolbar);
    Show();
    auto playback
        = toolbar->GetControlAs<Adapters::IPlaybackControls>(Adapters::PlayerToolbarControl::PlaybackControls);
    ASSERT_TRUE(playback);
    StrictMock<PlaybackObserver> observer;
    StrictMock<ToolbarObserver> toolbarObserver;
    playback->AddObserver(&observer);
    toolbar->AddObserver(&toolbarObserver);
    // Numbers from 0 are values of PlaybackControl and go to the playback observer. The -1 stands
    // for full screen, which the toolbar reports itself. Both mocks are strict, so a key that
    // reached the wrong one would fail the test.
    if (GetParam().expected >= 0) {
        EXPECT_CALL(observer, OnControlClicked(static_cast<Adapters::PlaybackControl>(GetParam().expected)));
    } else {
        EXPECT_CALL(toolbarObserver, OnControlClicked(Adapters::PlayerToolbarControl::Fullscreen));
    }
    QTest::keyClick(window.get(), static_cast<Qt::Key>(GetParam().key), GetParam().modifiers);
    playback->RemoveObserver(&observer);
    toolbar->RemoveObserver(&toolbarObserver);
    owner.reset();
}

// Key_Enter is the Enter of the keypad, which Qt sends with KeypadModifier, so the Alt shortcut
// has to work with that extra modifier present.
INSTANTIATE_TEST_SUITE_P(Table, PlaybackKeys,
    ::testing::Values(KeyCase { "Space", Qt::Key_Space, Qt::NoModifier, 0 },
        KeyCase { "Left", Qt::Key_Left, Qt::NoModifier, 1 }, KeyCase { "Right", Qt::Key_Right, Qt::NoModifier, 2 },
        KeyCase { "ShiftLeft", Qt::Key_Left, Qt::ShiftModifier, 3 },
        KeyCase { "ShiftRight", Qt::Key_Right, Qt::ShiftModifier, 4 },
        KeyCase { "AltKeypadEnter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, -1 }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(PlayerToolbarTest, ButtonsReportTheirIdsAndOtherControlsNothing)
{
    auto hotkeys = GetHotkeyManager();
    Details::PlayerToolbar toolbar;
    StrictMock<ToolbarObserver> first;
    StrictMock<ToolbarObserver> second;
    toolbar.AddObserver(&first);
    // Adding the same observer twice must not double its reports: the expectation below allows it
    // one call. Reports follow the order of adding.
    toolbar.AddObserver(&first);
    toolbar.AddObserver(&second);
    {
        ::testing::InSequence order;
        EXPECT_CALL(first, OnControlClicked(Adapters::PlayerToolbarControl::OpenEditor));
        EXPECT_CALL(second, OnControlClicked(Adapters::PlayerToolbarControl::OpenEditor));
    }
    toolbar.Click(Adapters::PlayerToolbarControl::OpenEditor);
    toolbar.SetEnabled(Adapters::PlayerToolbarControl::OpenEditor, false);
    toolbar.Click(Adapters::PlayerToolbarControl::OpenEditor);
    // These controls are more than plain buttons. Clicking them by id must do nothing, or the
    // strict observers fail the test.
    for (auto control : { Adapters::PlayerToolbarControl::Volume, Adapters::PlayerToolbarControl::PlaybackControls,
             Adapters::PlayerToolbarControl::CutControls, Adapters::PlayerToolbarControl::ViewMode }) {
        toolbar.Click(control);
    }
    EXPECT_TRUE(toolbar.GetControlAs<ZSliderButton>(Adapters::PlayerToolbarControl::Volume));
    // GetControlAs yields null when the control is of another type, so a caller has to check the
    // result.
    EXPECT_FALSE(toolbar.GetControlAs<ZSliderButton>(Adapters::PlayerToolbarControl::Snapshot));
    EXPECT_TRUE(toolbar.GetControlAs<Details::PlayerCutControls>(Adapters::PlayerToolbarControl::CutControls));
    EXPECT_TRUE(toolbar.GetControlAs<PlayerViewModeWidget>(Adapters::PlayerToolbarControl::ViewMode));
    EXPECT_FALSE(toolbar.GetControl(static_cast<Adapters::PlayerToolbarControl>(9)));
    EXPECT_FALSE(toolbar.IsEnabled(static_cast<Adapters::PlayerToolbarControl>(9)));
    for (QPushButton* button : toolbar.findChildren<QPushButton*>()) {
        // findChildren also goes into nested widgets, so the parent is compared to keep to the
        // toolbar's own buttons. A button with focus would take Space as its own click, and Space
        // is the play and pause key.
        if (button->parent() == &toolbar) {
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
        }
    }
    toolbar.RemoveObserver(&first);
    toolbar.RemoveObserver(&second);
}

TEST(PlaybackControlsTest, PlayingSwitchesTheButtonLook)
{
    auto hotkeys = GetHotkeyManager();
    Details::PlaybackControls controls;
    auto* playPause = controls.findChild<QPushButton*>("playPause");
    ASSERT_NE(playPause, nullptr);
    // isPlay says that the button offers to play, so it is the opposite of the playing state.
    // Before the first SetPlaying it is unset, which is why this line checks isValid and not the
    // value.
    EXPECT_FALSE(playPause->property("isPlay").isValid());
    controls.SetPlaying(true);
    controls.SetPlaying(true);
    EXPECT_FALSE(playPause->property("isPlay").toBool());
    controls.SetPlaying(false);
    EXPECT_TRUE(playPause->property("isPlay").toBool());
    // The first button of the bar jumps to the beginning.
    StrictMock<PlaybackObserver> observer;
    controls.AddObserver(&observer);
    auto* layout = controls.layout();
    EXPECT_CALL(observer, OnControlClicked(Adapters::PlaybackControl::GotoStart));
    qobject_cast<QPushButton*>(layout->itemAt(0)->widget())->click();
    // A disabled control ignores Click too; the strict observer allows just the one GotoStart.
    controls.SetEnabled(Adapters::PlaybackControl::PrevFrame, false);
    controls.Click(Adapters::PlaybackControl::PrevFrame);
    controls.RemoveObserver(&observer);
}

// ---- segment list and tips

class RowObserver : public Adapters::ICutItemCollectionDelegateObserver {
public:
    // The argument is the number of the row, as given to AddItem or last set by SetNumber.
    MOCK_METHOD(void, OnItemClicked, (const unsigned int&), (override));
    MOCK_METHOD(void, OnCutClicked, (const unsigned int&), (override));
    MOCK_METHOD(void, OnSaveClicked, (const unsigned int&), (override));
    MOCK_METHOD(void, OnRestoreClicked, (const unsigned int&), (override));
    MOCK_METHOD(void, OnCancelClicked, (const unsigned int&), (override));
};

TEST(SegmentRowTest, TimesReadToTheMillisecond)
{
    // Microseconds are cut to milliseconds, not rounded as in the timeline's ToMilliseconds:
    // 999999 gives 0.999 s. Hours start again after a day, so 90000000000, which is 25 hours,
    // reads 01:00:00.000.
    const std::pair<std::int64_t, const char*> cases[]
        = { { 0, "00:00:00.000" }, { 65000000, "00:01:05.000" }, { 3600000000, "01:00:00.000" },
              { 90000000000, "01:00:00.000" }, { 999999, "00:00:00.999" }, { 3990000, "00:00:03.990" } };
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(Details::CutItemCollectionDelegate::FormatTime(time).toStdString(), text);
    }
}

class SegmentRowWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        list = new Details::CutItemCollection(window.get());
        layout->addWidget(list);
        Show();
        row = list->AddItem(3, 65000000, 130000000);
        row->AddObserver(&observer);
        // The row comes back as its interface; the cast reaches the widget behind it, in which the
        // tests look up labels and buttons by name.
        widget = dynamic_cast<QWidget*>(row);
        QApplication::processEvents();
    }
    // Needs a live row, so a test that clears the list has to put a new one into row.
    void TearDown() override { row->RemoveObserver(&observer); }
    QPushButton* Child(const char* name) { return widget->findChild<QPushButton*>(QString::fromLatin1(name)); }

    StrictMock<RowObserver> observer;
    Details::CutItemCollection* list = nullptr;
    Adapters::ICutItemCollectionDelegate* row = nullptr;
    QWidget* widget = nullptr;
};

// The range to the millisecond, as the timeline shows the cut; a screen reader hears which
// segments are deleted, and chooses a segment with the row's accessible action as with a click.
TEST_F(SegmentRowWindow, ShowsItsNumberAndRangeAndSaysWhenItIsDeleted)
{
    EXPECT_EQ(widget->findChild<QLabel*>("activeIntervalLabel")->text(), QStringLiteral("Segment 3"));
    EXPECT_EQ(widget->findChild<QLabel*>("activeIntervalBordersLabel")->text(),
        QStringLiteral("00:01:05.000 - 00:02:10.000"));
    // 133990000 microseconds are 2 min 13.990 s. The label and, below, the accessible name have to
    // follow the new end.
    row->SetEnd(133990000);
    EXPECT_EQ(widget->findChild<QLabel*>("activeIntervalBordersLabel")->text(),
        QStringLiteral("00:01:05.000 - 00:02:13.990"));
    row->SetProgress(42);
    EXPECT_EQ(widget->findChild<QLabel*>("progressPercentLabel")->text(), QStringLiteral("42%"));

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(Child("mainButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Segment 3, 00:01:05.000 - 00:02:13.990"));
    EXPECT_CALL(observer, OnItemClicked(3u));
    button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QApplication::processEvents();
    row->SetState(Adapters::CutItemState::Deleted);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Segment 3, 00:01:05.000 - 00:02:13.990, deleted"));
    // The added word has to go away with the state, so the name must follow each change between
    // Deleted and Active.
    row->SetState(Adapters::CutItemState::Active);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Segment 3, 00:01:05.000 - 00:02:13.990"));
}

TEST_F(SegmentRowWindow, ASavingRowTakesNoClicks)
{
    row->SetState(Adapters::CutItemState::Saving);
    // No expectation for OnItemClicked is set yet, so the row has to ignore this click, and its
    // check state must not flip either.
    Child("mainButton")->click();
    EXPECT_FALSE(Child("mainButton")->isChecked());
    EXPECT_CALL(observer, OnCancelClicked(3u));
    Child("cancelButton")->click();
    // One report is allowed for both steps that follow: the change to Completed, after which the
    // row is checked, and the click.
    EXPECT_CALL(observer, OnItemClicked(3u));
    row->SetState(Adapters::CutItemState::Completed);
    EXPECT_TRUE(Child("mainButton")->isChecked());
    // isHidden asks for the label's own flag and so does not depend on whether its parents are
    // shown.
    EXPECT_FALSE(widget->findChild<QLabel*>("completedLabel")->isHidden());
    Child("mainButton")->click();
}

TEST_F(SegmentRowWindow, CtrlSSavesOnlyTheCheckedRow)
{
    // The row is unchecked, so this press does nothing; of the three presses just the second,
    // after SetChecked(true), is reported. SetChecked itself must not be reported as a click.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    row->SetChecked(true);
    EXPECT_CALL(observer, OnSaveClicked(3u));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    row->SetChecked(false);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // A disabled row keeps its check state.
    row->SetEnabled(false);
    row->SetChecked(true);
    EXPECT_FALSE(Child("mainButton")->isChecked());
}

TEST_F(SegmentRowWindow, ButtonsReportWithTheNumberAndUnknownButtonsAreIgnored)
{
    EXPECT_CALL(observer, OnCutClicked(3u));
    Child("cutIntervalButton")->click();
    // The number is taken at the time of the click, so the same row now reports 4.
    row->SetNumber(4);
    EXPECT_CALL(observer, OnSaveClicked(4u));
    Child("saveIntervalButton")->click();
    row->SetButtonEnabled(static_cast<Adapters::CutItemButton>(7), false);
    EXPECT_TRUE(Child("saveIntervalButton")->isEnabled());
    row->SetButtonEnabled(Adapters::CutItemButton::Save, false);
    EXPECT_FALSE(Child("saveIntervalButton")->isEnabled());
}

TEST_F(SegmentRowWindow, ClearingDeletesTheRows)
{
    QPointer<QWidget> watched(widget);
    // The observer is removed while the row still exists; TearDown then works on the new row added
    // below.
    row->RemoveObserver(&observer);
    list->ClearItems();
    // A second call finds the list empty and must be harmless.
    list->ClearItems();
    // The rows are deleted later, through posted events. No event loop runs here, so the deferred
    // deletion is carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    row = list->AddItem(1, 0, 1000000);
    row->AddObserver(&observer);
    list->EnsureItemVisible(nullptr);
}

TEST(CutTutorialPanelTest, TipsKeepTheirOrder)
{
    Details::CutTutorialPanel panel;
    const char* expected[]
        = { "markerDescriptionLabel", "zoomDescriptionLabel", "scissorsDescriptionLabel", "trashDescriptionLabel" };
    auto* layout = panel.layout();
    for (int index = 0; index < 4; ++index) {
        QWidget* row = layout->itemAt(index)->widget();
        ASSERT_NE(row, nullptr);
        // Item 1 of each row's layout is its text label, so a widget put in before it would break
        // this lookup.
        auto* text = qobject_cast<QLabel*>(row->layout()->itemAt(1)->widget());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->objectName().toStdString(), expected[index]);
        EXPECT_FALSE(text->text().isEmpty());
    }
}

} // namespace

namespace {

// Every text of the two trim contexts comes back marked, so a widget that sets its texts again on
// a language change shows it.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        const QLatin1String name(context);
        if (name == QLatin1String("TrimWindow") || name == QLatin1String("PlayerControlPanel")) {
            return QStringLiteral("~") + QString::fromUtf8(sourceText);
        }
        // A null string tells Qt that there is no translation, and the source text is used.
        return QString();
    }
    // A QTranslator without loaded data counts as empty, and Qt sends no language change when an
    // empty one is installed.
    bool isEmpty() const override { return false; }
};

TEST(TrimLanguageTest, TextsAreSetAgainOnALanguageChange)
{
    auto hotkeys = GetHotkeyManager();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* toolbar = new Details::PlayerToolbar();
    // Declared after the window, so the toolbar is deleted first and has left the window when that
    // deletes its children.
    std::unique_ptr<Details::PlayerToolbar> toolbarOwner(toolbar);
    auto* zoom = new Details::ZoomSlider(&window);
    auto* tips = new Details::CutTutorialPanel(&window);
    auto* list = new Details::CutItemCollection(&window);
    auto* timeline = new Details::Timeline(&window);
    layout->addWidget(toolbar);
    layout->addWidget(zoom);
    layout->addWidget(tips);
    layout->addWidget(list);
    layout->addWidget(timeline);
    auto* row = dynamic_cast<QWidget*>(list->AddItem(2, 0, 1000000));
    auto* marker = dynamic_cast<Details::TimelineMarker*>(timeline->GetPlaybackMarker());

    MarkingTranslator translator;
    // Installed after the widgets were built: their texts are still unmarked, so a mark seen below
    // comes from setting them again.
    QCoreApplication::installTranslator(&translator);
    // The application posts the change to its windows. It is delivered here by hand, so that the
    // texts are new when they are read below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const auto marked = [](const QString& text) { return text.startsWith(QLatin1Char('~')); };
    EXPECT_TRUE(marked(toolbar->findChild<QPushButton*>("cutWidgetCutButton")->toolTip()));
    EXPECT_TRUE(marked(toolbar->findChild<QPushButton*>("playPause")->toolTip()));
    EXPECT_TRUE(marked(toolbar->findChild<QPushButton*>("snapshotButton")->toolTip()));
    EXPECT_TRUE(marked(zoom->findChild<QLabel*>("zoomLabel")->text()));
    EXPECT_TRUE(marked(zoom->findChild<QPushButton*>("zoomIn")->toolTip()));
    EXPECT_TRUE(marked(tips->findChild<QLabel*>("zoomDescriptionLabel")->text()));
    EXPECT_TRUE(marked(row->findChild<QLabel*>("activeIntervalLabel")->text()));
    // The key hints stay after the translated tooltip.
    EXPECT_TRUE(row->findChild<QPushButton*>("saveIntervalButton")->toolTip().endsWith(QStringLiteral("(Ctrl+S)")));
    EXPECT_TRUE(marked(row->findChild<QPushButton*>("saveIntervalButton")->toolTip()));
    EXPECT_TRUE(marked(marker->GetButton(ITimelineMarker::MarkerButton::Cut)->toolTip()));
    // Removing the translator is a language change as well, so the texts must lose their marks. It
    // also keeps the marks out of tests that run later in the same process.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_FALSE(marked(zoom->findChild<QLabel*>("zoomLabel")->text()));
}

} // namespace
