/*
 * Drives a HotkeyManager with real Qt widgets and simulated key clicks, and counts signals to see
 * which command ran. The fixture tags actions and a button with properties, installs the manager
 * as the window's event filter, lets it scan the window and then enables it, so the tags must be
 * in place before the scan. Keys set by configuration start as JSON text, become a property tree
 * and go in through SetHotkeys, on top of the keys the scan found. The tests after the
 * fixture-based ones build managers of their own, for listeners, destroyed windows, key texts and
 * several windows.
 */
#include "ui/Hotkey/HotkeyManager.h"
#include "ui/Hotkey/HotkeyListener.h"

#include "base/DataIo/DataStreams.h"
#include "base/PropertyTree/Property.h"
#include "base/PropertyTree/PropertySerializer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <stdexcept>

using Zelmar::App::HotkeyListener;
using Zelmar::App::HotkeyManager;
using Zelmar::Core::Property;

namespace {

// Lets a test write its configuration as a literal. A tree with wrong contents still has to get
// through here, because refusing it is the job of SetHotkeys.
Property ReadTree(const std::string& json)
{
    Property tree;
    Zelmar::Core::PropertySerializer::Deserialize(
        tree, Zelmar::Core::DataInputString::Create(json), Zelmar::Core::PropertySerializer::FORMAT_JSON);
    return tree;
}

// Sets the dynamic properties that InitHotkeysFromQWidget reads, so it must run before the scan. A
// null hotkey leaves that property unset instead of storing an empty text.
void Tag(QObject* object, const char* actionId, const char* hotkey, const char* name)
{
    object->setProperty("actionId", QString::fromLatin1(actionId));
    if (hotkey) {
        object->setProperty("hotkey", QString::fromLatin1(hotkey));
    }
    object->setProperty("name", QString::fromLatin1(name));
}

// A window shaped like the main form: actions made before the widgets, a list, a text field and
// a button that shares its command with an action.
class HotkeyWindowTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture and its derived classes, so no test sees keys that
    // another one configured. The fatal assertion at the end keeps a test body from running in a
    // window that never became active, where focus would mean nothing.
    void SetUp() override
    {
        window.resize(400, 300);
        convertAction = new QAction(&window);
        Tag(convertAction, "Convert", "Ctrl+F5", "Convert");
        removeAction = new QAction(&window);
        Tag(removeAction, "Remove", "Del", "Remove");
        selectAllAction = new QAction(&window);
        Tag(selectAllAction, "SelectAll", "Ctrl+A", "Select All");
        addVideoAction = new QAction(&window);
        Tag(addVideoAction, "AddVideo", "Ctrl+O", "Add Video");

        auto* layout = new QVBoxLayout(&window);
        list = new QListView(&window);
        // A view does not take ownership of its model, so the list is made the model's parent to
        // have it deleted.
        list->setModel(new QStringListModel({ "a.mp4", "b.mp4" }, list));
        edit = new QLineEdit(&window);
        start = new QPushButton(QStringLiteral("Convert"), &window);
        // Same id and key as convertAction: one command now has two objects that could run it.
        Tag(start, "Convert", "Ctrl+F5", "Convert");
        layout->addWidget(list);
        layout->addWidget(edit);
        layout->addWidget(start);

        manager = std::make_shared<HotkeyManager>(nullptr);
        window.installEventFilter(manager.get());
        manager->InitHotkeysFromQWidget(&window);
        manager->Enable(true);

        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The window owns the widgets and actions below, which are therefore plain pointers. Members
    // are destroyed in reverse order, so the fixture lets go of its manager before the window
    // goes; Qt drops a destroyed event filter by itself.
    QWidget window;
    QAction* convertAction = nullptr;
    QAction* removeAction = nullptr;
    QAction* selectAllAction = nullptr;
    QAction* addVideoAction = nullptr;
    QListView* list = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* start = nullptr;
    std::shared_ptr<HotkeyManager> manager;
};

} // namespace

TEST_F(HotkeyWindowTest, TheFormsPropertiesBecomeCommandsWithTheirKeysAndNames)
{
    EXPECT_EQ(manager->GetSequences("Convert"), QList<QKeySequence>({ QKeySequence(QStringLiteral("Ctrl+F5")) }));
    EXPECT_EQ(manager->GetSequences("Remove"), QList<QKeySequence>({ QKeySequence(Qt::Key_Delete) }));
    EXPECT_EQ(manager->GetName("SelectAll"), QStringLiteral("Select All"));
    // An id nobody registered yields an empty list, not an exception.
    EXPECT_TRUE(manager->GetSequences("Unknown").isEmpty());
}

TEST_F(HotkeyWindowTest, AKeySharedByAnActionAndAButtonRunsTheCommandOnce)
{
    // Both objects are watched, since a total of one run is not enough: the action has to be the
    // one chosen and the button has to stay quiet.
    QSignalSpy triggered(convertAction, &QAction::triggered);
    QSignalSpy clicked(start, &QPushButton::clicked);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(HotkeyWindowTest, TheButtonTakesTheKeyWhenTheActionIsDisabledAndNothingRunsWhenItIsHidden)
{
    // The command falls through to its next usable object: with the action disabled, the same key
    // now clicks the button.
    convertAction->setEnabled(false);
    QSignalSpy clicked(start, &QPushButton::clicked);
    QTest::keyClick(list, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(clicked.count(), 1);

    start->hide();
    QTest::keyClick(list, Qt::Key_F5, Qt::ControlModifier);
    // The spy still holds the earlier click, so 1 means that this second press added nothing.
    // Trigger reports the same state by returning false, as neither object can run.
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(manager->Trigger("Convert"));
}

namespace {

// One key press: where the focus is, what is pressed, which command's action is watched and
// whether it should run.
struct FocusCase {
    const char* name;
    bool focusOnText;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* actionId;
    bool runs;
};

// GoogleTest finds this overload through the argument's type and prints the case name in place of
// the struct's raw bytes.
void PrintTo(const FocusCase& value, std::ostream* os)
{
    *os << value.name;
}

// TEST_P needs both bases: the window fixture for its SetUp and members, the interface for
// GetParam.
class HotkeyFocusTest : public HotkeyWindowTest, public ::testing::WithParamInterface<FocusCase> { };

} // namespace

// The keys work wherever the focus is in the window, except where a text field needs the key
// for its text.
TEST_P(HotkeyFocusTest, TheKeyRunsItsCommandUnlessTheFocusedFieldClaimsIt)
{
    const FocusCase& param = GetParam();
    // The cast gives both branches a common type; a line edit pointer and a list view pointer do
    // not convert to each other.
    QWidget* focus = param.focusOnText ? static_cast<QWidget*>(edit) : list;
    focus->setFocus();
    // The first action is a starting value so that the spy below is never given a null pointer;
    // the loop then replaces it with the action whose property matches the case.
    QAction* action = window.findChildren<QAction*>().at(0);
    for (QAction* candidate : window.findChildren<QAction*>()) {
        if (candidate->property("actionId").toString() == QLatin1String(param.actionId)) {
            action = candidate;
        }
    }
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::keyClick(focus, param.key, param.modifiers);
    EXPECT_EQ(triggered.count(), param.runs ? 1 : 0);
}

// Delete and Ctrl+A appear once with the list focused and once with the text field, so nothing but
// the focus explains the different result. Ctrl+O runs even from the text field, which has no use
// for it. The last argument turns the case name into the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Keys, HotkeyFocusTest,
    ::testing::Values(FocusCase { "DeleteInList", false, Qt::Key_Delete, Qt::NoModifier, "Remove", true },
        FocusCase { "SelectAllInList", false, Qt::Key_A, Qt::ControlModifier, "SelectAll", true },
        FocusCase { "AddVideoInText", true, Qt::Key_O, Qt::ControlModifier, "AddVideo", true },
        FocusCase { "DeleteInText", true, Qt::Key_Delete, Qt::NoModifier, "Remove", false },
        FocusCase { "SelectAllInText", true, Qt::Key_A, Qt::ControlModifier, "SelectAll", false }),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

TEST_F(HotkeyWindowTest, DisabledManagerRunsNothingUntilEnabledAgain)
{
    QSignalSpy triggered(removeAction, &QAction::triggered);
    manager->Enable(false);
    QTest::keyClick(list, Qt::Key_Delete);
    // The press made while disabled is lost, not kept for later: after enabling, one more press
    // brings the count to 1, not 2. The keys survive the pause without a new scan.
    EXPECT_EQ(triggered.count(), 0);
    manager->Enable(true);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(HotkeyWindowTest, KeysFromTheFileReplaceTheNamedCommandsOnly)
{
    // A semicolon separates alternative keys for one command, so F9 and Ctrl+Return each trigger
    // it and the count reaches 2, while the old Ctrl+F5 is gone. With false as the second
    // argument, commands the tree does not name keep their keys, which is why Delete still
    // removes.
    manager->SetHotkeys(ReadTree(R"({"Hotkeys": [{"actionId": "Convert", "hotkey": "F9; Ctrl+Return"}]})"), false);
    QSignalSpy converted(convertAction, &QAction::triggered);
    QSignalSpy removed(removeAction, &QAction::triggered);
    QTest::keyClick(list, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(converted.count(), 0);
    QTest::keyClick(list, Qt::Key_F9);
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(converted.count(), 2);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(HotkeyWindowTest, AnEmptyKeyFromTheFileTurnsTheCommandOffAndResettingBringsTheDefaultBack)
{
    manager->SetHotkeys(ReadTree(R"({"Hotkeys": [{"actionId": "Remove", "hotkey": ""}]})"), false);
    QSignalSpy removed(removeAction, &QAction::triggered);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(removed.count(), 0);

    // The list names no command, and true sends unnamed commands back to the key found in the
    // form, so Delete works again and the count goes from 0 to 1.
    manager->SetHotkeys(ReadTree(R"({"Hotkeys": []})"), true);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(HotkeyWindowTest, ConfiguredKeysOutliveALaterScanOfTheForm)
{
    manager->SetHotkeys(ReadTree(R"({"Hotkeys": [{"actionId": "Convert", "hotkey": "F9"}]})"), false);
    // The scan reads Ctrl+F5 from the properties again, but the configured F9 has to win over it.
    manager->InitHotkeysFromQWidget(&window);
    EXPECT_EQ(manager->GetSequences("Convert"), QList<QKeySequence>({ QKeySequence(Qt::Key_F9) }));
}

TEST_F(HotkeyWindowTest, TheKeysReadBackInTheFormTheFileHas)
{
    manager->SetHotkeys(ReadTree(R"({"Hotkeys": [{"actionId": "Convert", "hotkey": "F9; Ctrl+Return"}]})"), false);
    // This manager never scans a form, so its keys can come from the tree alone. Equal results for
    // Remove, SelectAll and AddVideo show that GetHotkeys also writes commands still on their
    // default keys, not just the configured Convert.
    auto fresh = std::make_shared<HotkeyManager>(nullptr);
    fresh->SetHotkeys(manager->GetHotkeys(), false);
    for (const char* id : { "Convert", "Remove", "SelectAll", "AddVideo" }) {
        EXPECT_EQ(fresh->GetSequences(id), manager->GetSequences(id)) << id;
    }
}

namespace {

struct BadFileCase {
    const char* name;
    const char* json;
};

void PrintTo(const BadFileCase& value, std::ostream* os)
{
    *os << value.name;
}

class HotkeyBadFileTest : public HotkeyWindowTest, public ::testing::WithParamInterface<BadFileCase> { };

} // namespace

TEST_P(HotkeyBadFileTest, AMalformedFileIsRefusedWholeAndTheKeysStay)
{
    // Parsed outside EXPECT_THROW, so an exception from the JSON reader fails the test instead of
    // passing for a refusal by SetHotkeys.
    const Property tree = ReadTree(GetParam().json);
    EXPECT_THROW(manager->SetHotkeys(tree, true), std::invalid_argument);
    // Nothing may change before the whole tree is checked. In UnreadableKey the first entry is
    // good and moves Remove to F2; if it were applied before the second one threw, Delete would no
    // longer run Remove below.
    EXPECT_EQ(manager->GetSequences("Convert"), QList<QKeySequence>({ QKeySequence(QStringLiteral("Ctrl+F5")) }));
    QSignalSpy removed(removeAction, &QAction::triggered);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(removed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, HotkeyBadFileTest,
    ::testing::Values(
        BadFileCase { "NoActionId", R"({"Hotkeys": [{"actionId": "Remove", "hotkey": "F2"}, {"hotkey": "F3"}]})" },
        BadFileCase { "EmptyActionId", R"({"Hotkeys": [{"actionId": "", "hotkey": "F3"}]})" },
        BadFileCase { "NoHotkey", R"({"Hotkeys": [{"actionId": "Remove"}]})" },
        BadFileCase { "NumberHotkey", R"({"Hotkeys": [{"actionId": "Remove", "hotkey": 5}]})" },
        BadFileCase { "UnreadableKey",
            R"({"Hotkeys": [{"actionId": "Remove", "hotkey": "F2"}, {"actionId": "Convert", "hotkey": "Ctrl+Blah"}]})" }),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST(HotkeyListeners, AKeyReachingAWatchedWidgetRunsTheListenerAndIsConsumed)
{
    // Enable is not called in this test: a new manager already reacts to keys.
    auto manager = std::make_shared<HotkeyManager>(nullptr);
    auto listener = std::make_shared<HotkeyListener>();
    manager->AddAction("ExitFullscreen", listener, QStringLiteral("Exit fullscreen"));
    manager->AddSequence("ExitFullscreen", QStringLiteral("Esc"));
    EXPECT_EQ(manager->GetName("ExitFullscreen"), QStringLiteral("Exit fullscreen"));

    QLineEdit videoWindow;
    // The widget is never scanned; being filtered by the manager is enough for a listener's key to
    // work in it.
    videoWindow.installEventFilter(manager.get());
    videoWindow.show();
    QSignalSpy triggered(listener.get(), &HotkeyListener::triggered);
    QSignalSpy edited(&videoWindow, &QLineEdit::textEdited);
    QTest::keyClick(&videoWindow, Qt::Key_Escape);
    // A key without a command must pass through the filter and reach the field as text, which
    // accounts for the single edit.
    QTest::keyClick(&videoWindow, Qt::Key_X);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(edited.count(), 1);

    // A listener that was taken back no longer hears its key.
    manager->RemoveAction("ExitFullscreen", listener.get());
    // The test still holds the listener, so its silence comes from the removal and not from its
    // having been destroyed.
    QTest::keyClick(&videoWindow, Qt::Key_Escape);
    EXPECT_EQ(triggered.count(), 1);
}

TEST(HotkeyManagerWithoutWindows, OutlivingTheWindowItServedIsSafe)
{
    // Declared outside the block so that it survives the window, whose destructor deletes the
    // scanned action.
    auto manager = std::make_shared<HotkeyManager>(nullptr);
    {
        QWidget window;
        auto* action = new QAction(&window);
        Tag(action, "Convert", "Ctrl+F5", "Convert");
        manager->InitHotkeysFromQWidget(&window);
    }
    // The id has no living object left, so Trigger returns false; its keys can still be set and
    // read afterwards.
    EXPECT_FALSE(manager->Trigger("Convert"));
    manager->SetHotkeys(ReadTree(R"({"Hotkeys": [{"actionId": "Convert", "hotkey": "F9"}]})"), false);
    EXPECT_EQ(manager->GetSequences("Convert"), QList<QKeySequence>({ QKeySequence(Qt::Key_F9) }));
}

TEST(HotkeySequences, TextsWithSeveralKeysAndUnreadableTexts)
{
    // Order is kept and the space after the semicolon is ignored. A modifier without a key, as in
    // "Ctrl+", and an unknown modifier, as in "Foo+K", throw instead of being skipped.
    EXPECT_EQ(HotkeyManager::ParseSequences(QStringLiteral("Ctrl+O; Shift+Del")),
        QList<QKeySequence>({ QKeySequence(QStringLiteral("Ctrl+O")), QKeySequence(QStringLiteral("Shift+Del")) }));
    EXPECT_TRUE(HotkeyManager::ParseSequences(QString()).isEmpty());
    EXPECT_THROW(HotkeyManager::ParseSequences(QStringLiteral("Ctrl+")), std::invalid_argument);
    EXPECT_THROW(HotkeyManager::ParseSequences(QStringLiteral("Foo+K")), std::invalid_argument);
}

TEST(HotkeyWindows, AKeyPressedInOneWindowNeverRunsAnotherWindowsCommand)
{
    auto manager = std::make_shared<HotkeyManager>(nullptr);
    QWidget mainWindow;
    auto* remove = new QAction(&mainWindow);
    Tag(remove, "Remove", "Del", "Remove");
    manager->InitHotkeysFromQWidget(&mainWindow);
    mainWindow.installEventFilter(manager.get());

    // The editor window only has the manager as its event filter, as the player's does.
    QWidget editor;
    auto* field = new QListView(&editor);
    editor.installEventFilter(manager.get());
    // The manager filters both the field and its window, yet one press of Escape must run the
    // listener once, not once per filtered widget.
    field->installEventFilter(manager.get());
    auto listener = std::make_shared<HotkeyListener>();
    manager->AddAction("ExitFullscreen", listener, QStringLiteral("Exit fullscreen"));
    manager->AddSequence("ExitFullscreen", QStringLiteral("Esc"));
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));

    QSignalSpy removed(remove, &QAction::triggered);
    QSignalSpy exited(listener.get(), &HotkeyListener::triggered);
    // Delete belongs to an action of mainWindow, so pressing it in the editor runs nothing. The
    // listener is tied to no window, so Escape works here.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(exited.count(), 1);
    // The command itself still runs when asked for by name.
    EXPECT_TRUE(manager->Trigger("Remove"));
    EXPECT_EQ(removed.count(), 1);
}
