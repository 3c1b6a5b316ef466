/*
 * Drives the main window through an AnsweringForm built on a TranscoderModel and checks what it
 * shows and emits, mostly through tables of parameterised cases. Record turns the window's
 * AddItem, AddListItems and AddDVD signals into a Handed tally, which the adding, dropping and
 * batch tests compare with paths created in a temporary folder. Look-up tests share one form per
 * suite, while the tests that change state get a fresh model and form each. Work the window defers
 * to the event loop shows up only after Pump, PumpUntil or processEvents, so several tests check
 * that nothing has happened yet, turn the loop and check again.
 */
#include "MainWindow/MainForm.h"

#include "AnsweringForm.h"
#include "Dialogs/SettingsDialog.h"
#include "FileListTestSupport.h"
#include "MainWindow/IMainWindowSignals.h"
#include "MainWindow/MainFormUi.h"
#include "Presets/PresetsWidget.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::FileListTest;

namespace {

using Zelmar::MainWindowTest::AnsweringForm;

// What the window hands on to the list.
struct Handed {
    // Both signals append here, so the order of arrival is kept and a file handed on twice counts
    // twice; the two counters below tell which signal brought it.
    std::vector<std::string> items; // AddItem, or every path of AddListItems
    int itemSignals = 0;
    int listSignals = 0;
    // Overwritten by each AddListItems and left null when that signal never comes.
    QString commonPath;
    std::vector<std::string> dvds;
};

// The slots keep a reference to handed and have no context object, so they stay connected as long
// as the form lives; handed must outlive any signal the test provokes.
void Record(MainForm& form, Handed& handed)
{
    QObject::connect(&form, &MainForm::AddItem, [&handed](const ioPath& path) {
        ++handed.itemSignals;
        handed.items.push_back(path.ToUtf8());
    });
    QObject::connect(&form, &MainForm::AddListItems, [&handed](const PathList& paths, const QString& common) {
        ++handed.listSignals;
        handed.commonPath = common;
        for (const ioPath& path : paths) {
            handed.items.push_back(path.ToUtf8());
        }
    });
    QObject::connect(&form, &MainForm::AddDVD, [&handed](const ioPath& path) { handed.dvds.push_back(path.ToUtf8()); });
}

// Creates an empty file along with its missing parent folders. As the files hold no data, what the
// window makes of them in these tests rests on names and locations alone. A failed assert leaves
// only this helper, not the test that called it.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// ---- the form ------------------------------------------------------------------------------

struct NamedChild {
    const char* name;
    const char* className;
};

// One window for the many look-ups of the form's tables.
class SharedForm : public ::testing::Test {
protected:
    // Runs once for each suite deriving from SharedForm, so the child and command tables each get
    // their own form instead of building one per row. Their tests only read from it, since a
    // change would carry over into the following rows.
    static void SetUpTestSuite()
    {
        core = new TranscoderModel();
        form = new AnsweringForm(*core);
    }
    static void TearDownTestSuite()
    {
        // The form was constructed on a reference to the model, so it goes first.
        delete form;
        delete core;
    }
    static TranscoderModel* core;
    static AnsweringForm* form;
};
TranscoderModel* SharedForm::core = nullptr;
AnsweringForm* SharedForm::form = nullptr;

// SharedForm already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MainFormChildTest : public SharedForm, public ::testing::WithParamInterface<NamedChild> { };

TEST_P(MainFormChildTest, TheWindowHasTheNamedChild)
{
    // Searching for a plain QObject lets one look-up serve widgets, menus and actions alike, at
    // whatever depth they sit below the form.
    QObject* child = form->findChild<QObject*>(QString::fromLatin1(GetParam().name));
    ASSERT_NE(child, nullptr) << GetParam().name;
    // inherits compares class names from the meta-object up the base chain, so a subclass passes
    // too. A class declared in a namespace must be listed with its full qualification.
    EXPECT_TRUE(child->inherits(GetParam().className)) << child->metaObject()->className();
}

// Renaming an object or moving its class to another namespace needs the matching string here
// changed as well, since the compiler checks neither.
INSTANTIATE_TEST_SUITE_P(Form, MainFormChildTest,
    ::testing::Values(NamedChild { "centralWidget", "QWidget" }, NamedChild { "topPanelContents", "QWidget" },
        NamedChild { "addButtonFrame", "ZFrame" }, NamedChild { "addMediaButton", "Zelmar::GUI::IconButton" },
        NamedChild { "aiFeatureButton", "Zelmar::GUI::IconButton" }, NamedChild { "preloaderFrame", "QFrame" },
        NamedChild { "fileLoadingWidget", "Zelmar::Ostrel::FilePreloadingWidget" },
        NamedChild { "settingsButton", "Zelmar::GUI::IconButton" }, NamedChild { "buttonsGroupFrame", "ZFrame" },
        NamedChild { "shareButton", "QToolButton" }, NamedChild { "zelmarIdButton", "QToolButton" },
        NamedChild { "helpButton", "QToolButton" }, NamedChild { "filePanel", "QStackedWidget" },
        NamedChild { "nonemptyPage", "QWidget" }, NamedChild { "itemListHeader", "Zelmar::ItemListHeader" },
        NamedChild { "files", "DragDropListView" }, NamedChild { "emptyPage", "ZFrame" },
        NamedChild { "tutorialPanel", "Zelmar::Ostrel::IntroTutorialPanel" },
        NamedChild { "dragFilesArea", "Zelmar::Ostrel::Gui::Details::DragAndDropArea" },
        NamedChild { "presetsTopLine", "QFrame" }, NamedChild { "presetsPanel", "Zelmar::PresetsWidget" },
        NamedChild { "bottomPanelContents", "QWidget" }, NamedChild { "bottomPanel", "QStackedWidget" },
        NamedChild { "startPage", "QWidget" }, NamedChild { "presetIconLabel", "QLabel" },
        NamedChild { "outputFormatLabel", "QLabel" }, NamedChild { "presetNameLabel", "QLabel" },
        NamedChild { "presetSettingsButton", "QPushButton" },
        NamedChild { "addDestinationButton", "Zelmar::GUI::AddDestinationButton" },
        NamedChild { "joinLabel", "QLabel" }, NamedChild { "joinCheckBox", "QCheckBox" },
        NamedChild { "start", "QPushButton" }, NamedChild { "stopPage", "QWidget" },
        NamedChild { "stopPageFtame", "ZFrame" }, NamedChild { "conversionOutputFormatLabel", "QLabel" },
        NamedChild { "conversionPresetNameLabel", "QLabel" }, NamedChild { "remainingTimeTextLabel", "QLabel" },
        NamedChild { "remainingTimeLabel", "QLabel" }, NamedChild { "progressBar", "QProgressBar" },
        NamedChild { "onFinishedConvertationMenu", "QToolButton" }, NamedChild { "stop", "QPushButton" },
        NamedChild { "pause", "QPushButton" }, NamedChild { "resume", "QPushButton" },
        NamedChild { "minimizeToTray", "QPushButton" }, NamedChild { "menuBar", "QMenuBar" },
        NamedChild { "menuFile", "QMenu" }, NamedChild { "menuWhen_complete", "QMenu" },
        NamedChild { "actionConvert", "QAction" }, NamedChild { "actionAdd_Folder", "QAction" },
        NamedChild { "m_addMediaMenu", "QMenu" }, NamedChild { "m_settingsMenu", "QMenu" },
        NamedChild { "m_localesMenu", "QMenu" }, NamedChild { "m_shareMenu", "QMenu" }));

// Every command the hotkey manager learns from the window: its id and its default keys.
struct Command {
    // The objectName to search for; it can belong to an action or, as with "start", to a button.
    const char* object;
    const char* actionId;
    const char* hotkey;
};

class MainFormCommandTest : public SharedForm, public ::testing::WithParamInterface<Command> { };

TEST_P(MainFormCommandTest, TheCommandCarriesItsIdAndKeys)
{
    QObject* object = form->findChild<QObject*>(QString::fromLatin1(GetParam().object));
    ASSERT_NE(object, nullptr);
    // These are properties read by name. A missing one yields an invalid QVariant, which converts
    // to an empty string and so fails the comparison instead of passing unnoticed.
    EXPECT_EQ(object->property("actionId").toString(), QString::fromLatin1(GetParam().actionId));
    EXPECT_EQ(object->property("hotkey").toString(), QString::fromLatin1(GetParam().hotkey));
    // The display name only has to exist; its wording is not pinned here.
    EXPECT_FALSE(object->property("name").toString().isEmpty());
}

// actionConvert and the start button carry the same id and the same keys, "Convert" with
// "Ctrl+F5", so a change to one of these rows has to be made in both.
INSTANTIATE_TEST_SUITE_P(Form, MainFormCommandTest,
    ::testing::Values(Command { "actionHelp_Topics", "Help", "F1" },
        Command { "actionAdd_Video", "AddVideo", "Ctrl+O" }, Command { "actionDuplicate", "Duplicate", "Ctrl+D" },
        Command { "actionRemove", "Remove", "Del" }, Command { "actionRemove_All", "RemoveAll", "Shift+Del" },
        Command { "actionSelect_All", "SelectAll", "Ctrl+A" }, Command { "actionConvert", "Convert", "Ctrl+F5" },
        Command { "actionAdd_Folder", "AddFolder", "Ctrl+F" }, Command { "start", "Convert", "Ctrl+F5" }));

// Gives each test its own model and window. The members are built in the order declared and
// destroyed in reverse, so core has to stay above form, and form above the reference taken from
// it.
class MainFormTest : public ::testing::Test {
protected:
    TranscoderModel core;
    AnsweringForm form { core };
    Ui::MainFormClass& ui = form.GetUi();
};

TEST_F(MainFormTest, StartsWithTheEmptyPageAndNothingToConvert)
{
    EXPECT_EQ(form.objectName(), QStringLiteral("MainFormClass"));
    EXPECT_TRUE(ui.menuBar->isHidden());
    EXPECT_FALSE(ui.actionResume->isVisible());
    EXPECT_FALSE(ui.actionHelp_Topics->isVisible());
    EXPECT_FALSE(ui.joinCheckBox->isEnabled());
    // Both stacks have to start on the right page: the empty page above and the start page below,
    // with the start button and its menu action disabled together.
    EXPECT_EQ(ui.filePanel->currentWidget(), ui.emptyPage);
    EXPECT_EQ(ui.bottomPanel->currentWidget(), ui.startPage);
    EXPECT_FALSE(ui.start->isEnabled());
    EXPECT_FALSE(ui.actionConvert->isEnabled());
    EXPECT_EQ(form.GetCurrentItemUid(), 0xFFFFFFFFu);
    EXPECT_EQ(ui.start->property("walkthroughWidget").toString(), QStringLiteral("startConversionWidget"));
    EXPECT_EQ(ui.dragFilesArea->GetText(), QStringLiteral("Drag media files or folders here"));
}

TEST_F(MainFormTest, IconOnlyButtonsHaveAccessibleNames)
{
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        // isVisibleTo asks whether the button would show if the form did, so the form need not be
        // shown. Buttons on stack pages that are not current are passed over, and so are those
        // with text, which already gives them a name.
        if (button->isVisibleTo(&form) && button->text().isEmpty()) {
            EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
        }
    }
}

// Ties an action's object name to the number the window sends in WhenCompleteModeChanged: 0, 1 or
// 2.
struct WhenComplete {
    const char* action;
    int mode;
};

class WhenCompleteTest : public MainFormTest, public ::testing::WithParamInterface<WhenComplete> { };

TEST_P(WhenCompleteTest, OneChoiceStaysCheckedAndItsModeIsAnnounced)
{
    std::vector<int> modes;
    QObject::connect(&form, &MainForm::WhenCompleteModeChanged, [&](int mode) { modes.push_back(mode); });
    // From another choice, so the one under test has to take the check over.
    ui.actionShutDown->trigger();
    // Drops the announcement made by the preparatory trigger, so only the choice under test is
    // counted. In the actionShutDown row that choice is already checked: triggering it again must
    // still announce 1 and must not uncheck it.
    modes.clear();
    form.findChild<QAction*>(QString::fromLatin1(GetParam().action))->trigger();
    EXPECT_EQ(modes, std::vector<int> { GetParam().mode });
    const std::vector<QAction*> choices { ui.actionDoNothing, ui.actionShutDown, ui.actionDoHybernate };
    int checked = 0;
    for (QAction* choice : choices) {
        checked += choice->isChecked() ? 1 : 0;
    }
    // Together with the next check this proves exclusiveness: one action is checked, and it is the
    // one just triggered.
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(form.findChild<QAction*>(QString::fromLatin1(GetParam().action))->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Actions, WhenCompleteTest,
    ::testing::Values(WhenComplete { "actionDoNothing", 0 }, WhenComplete { "actionShutDown", 1 },
        WhenComplete { "actionDoHybernate", 2 }));

// ---- adding media ----------------------------------------------------------------------------

struct AddCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    std::vector<const char*> files; // created, relative to the test folder
    std::vector<const char*> added; // handed to AddFiles, relative; a trailing "/" is kept
    std::vector<const char*> items; // handed on as files, relative
    // When false, only the first item's place is fixed and the rest are compared as a set with
    // repeats.
    bool itemsInOrder;
    // One path left to hand on goes out through AddItem, two or more through a single
    // AddListItems; with none, both counts are 0. DVDs are not counted in either.
    int itemSignals;
    int listSignals;
    // Set when a folder was added, and then names that folder; files added directly give none.
    const char* commonPath; // relative; "" for none
    std::vector<const char*> dvds; // relative
};

// GoogleTest finds this through the parameter's namespace and prints the case name in its messages
// rather than the raw bytes of the struct.
void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddFilesTest : public MainFormTest, public ::testing::WithParamInterface<AddCase> {
protected:
    // Joins without normalising, so "m/" reaches AddFiles with its slash still on the end.
    QString Abs(const char* relative) const { return QDir(folder.path()).filePath(QString::fromUtf8(relative)); }
    // Removed with its contents when the test ends, so each case starts from an empty folder.
    QTemporaryDir folder;
};

// Builds the case's files, adds its paths in one call and compares the whole tally. For
// "FolderOwnFilesFirst" adding "m" must give three items with m/a.png in front, no AddItem, one
// AddListItems and the path of m as common path.
TEST_P(AddFilesTest, HandsOnFilesFoldersAndDvds)
{
    const AddCase& c = GetParam();
    for (const char* file : c.files) {
        Touch(Abs(file));
    }
    Handed handed;
    Record(form, handed);
    QStringList paths;
    for (const char* path : c.added) {
        paths << (QString::fromUtf8(path).isEmpty() ? folder.path() : Abs(path));
    }
    // The tally is read right after this call without turning the event loop, so outside a running
    // batch the signals have to be emitted before AddFiles returns.
    form.AddFiles(paths);

    std::vector<std::string> expected;
    for (const char* item : c.items) {
        expected.push_back(Abs(item).toStdString());
    }
    if (c.itemsInOrder) {
        EXPECT_EQ(handed.items, expected);
    } else {
        // A folder's own files come first; the walk does not sort the rest.
        ASSERT_EQ(handed.items.size(), expected.size());
        // front() needs at least one element, so a case with itemsInOrder set to false must expect
        // at least one item.
        EXPECT_EQ(handed.items.front(), expected.front());
        EXPECT_EQ(std::multiset<std::string>(handed.items.begin(), handed.items.end()),
            std::multiset<std::string>(expected.begin(), expected.end()));
    }
    EXPECT_EQ(handed.itemSignals, c.itemSignals);
    EXPECT_EQ(handed.listSignals, c.listSignals);
    if (c.listSignals > 0) {
        // Looked at only when AddListItems came, because AddItem carries no common path. An empty
        // string in the case stands for an empty QString.
        EXPECT_EQ(handed.commonPath, *c.commonPath ? Abs(c.commonPath) : QString());
    }
    std::vector<std::string> dvds;
    for (const char* dvd : c.dvds) {
        dvds.push_back(QDir::cleanPath(Abs(dvd)).toStdString());
    }
    EXPECT_EQ(handed.dvds, dvds);
}

// The rows pin the less obvious rules. A VIDEO_TS folder goes out once through AddDVD, whether it
// is found inside a folder or named through two of its files. A lone .vob is an ordinary file but
// moves behind the others: clip.vob, a.mp4 comes out as a.mp4, clip.vob. A missing path is dropped
// before counting, so gone.mp4 with a.mp4 leaves one file and uses AddItem. Repeats are not
// merged.
INSTANTIATE_TEST_SUITE_P(Cases, AddFilesTest,
    ::testing::Values(AddCase { "FolderOwnFilesFirst", { "m/a.png", "m/sub/v1.mp4", "m/sub/v2.mp4" }, { "m" },
                          { "m/a.png", "m/sub/v1.mp4", "m/sub/v2.mp4" }, false, 0, 1, "m", {} },
        AddCase { "FolderPathEndingInSlash", { "m/a.mp4", "m/sub/b.mp3" }, { "m/" }, { "m/a.mp4", "m/sub/b.mp3" }, true,
            0, 1, "m", {} },
        AddCase { "UnsupportedFilesOfAFolderAreLeftOut", { "m/a.mp4", "m/notes.txt", "m/sub/b.mkv", "m/sub/c.doc" },
            { "m" }, { "m/a.mp4", "m/sub/b.mkv" }, true, 0, 1, "m", {} },
        AddCase { "VideoTsSubfolderIsOneDvd", { "m/VIDEO_TS/VTS_01_1.VOB", "m/VIDEO_TS/VIDEO_TS.IFO" }, { "m" }, {},
            true, 0, 0, "", { "m/VIDEO_TS" } },
        AddCase { "DvdFilesDroppedTogetherGiveOneDvd", { "d/VIDEO_TS/VTS_01_1.VOB", "d/VIDEO_TS/VTS_01_0.IFO" },
            { "d/VIDEO_TS/VTS_01_1.VOB", "d/VIDEO_TS/VTS_01_0.IFO" }, {}, true, 0, 0, "", { "d/VIDEO_TS" } },
        AddCase { "LoneVobIsAnOrdinaryFile", { "x/clip.vob" }, { "x/clip.vob" }, { "x/clip.vob" }, true, 1, 0, "", {} },
        AddCase { "LoneVobGoesAfterTheOtherFiles", { "x/clip.vob", "x/a.mp4" }, { "x/clip.vob", "x/a.mp4" },
            { "x/a.mp4", "x/clip.vob" }, true, 0, 1, "", {} },
        AddCase {
            "MissingPathsAreSkipped", { "f/a.mp4" }, { "f/gone.mp4", "f/a.mp4" }, { "f/a.mp4" }, true, 1, 0, "", {} },
        AddCase { "AFileNamedTwiceIsHandedOnTwice", { "f/a.mp4" }, { "f/a.mp4", "f/a.mp4" }, { "f/a.mp4", "f/a.mp4" },
            true, 0, 1, "", {} },
        AddCase { "AnEmptyFolderHandsOnNothing", { "e/notes.txt" }, { "e" }, {}, true, 0, 0, "", {} }),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

// Calling with no paths at all is the caller's error and throws, unlike a folder that holds
// nothing usable, which is accepted and hands on nothing.
TEST_F(MainFormTest, AnEmptyListIsAProgrammingError)
{
    EXPECT_THROW(form.AddFiles({}), std::logic_error);
}

TEST_F(MainFormTest, FilesHandedOverWhileABatchConvertsWaitForItsEnd)
{
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("late.mp4"));
    Touch(file);
    Handed handed;
    Record(form, handed);
    // Changing the model comes first, because the status passed to the form on the next line is
    // read from it. The same pair of calls ends the batch further down.
    core.SetTranscoding(true, false);
    form.OnTranscoderModelStatusChanged(core.GetStatus());
    form.AddFile(file);
    // Gives deferred work its chance to run, so the empty tally below shows that the file is
    // really held back and not just late.
    Pump();
    EXPECT_TRUE(handed.items.empty());
    EXPECT_EQ(form.GetFilesWaitingForBatch(), QStringList { file });

    core.SetTranscoding(false, false);
    form.OnTranscoderModelStatusChanged(core.GetStatus());
    // Ending the batch may release the files on a later turn of the event loop, so the test waits
    // for them. They must then leave the waiting list, or the next batch's end would hand them on
    // again.
    ASSERT_TRUE(PumpUntil([&] { return !handed.items.empty(); }));
    EXPECT_EQ(handed.items, std::vector<std::string> { file.toStdString() });
    EXPECT_TRUE(form.GetFilesWaitingForBatch().isEmpty());
}

// The object name of the widget dropped on, and how many files the drop carries.
struct DropCase {
    const char* target;
    int files;
};

class DropTest : public MainFormTest, public ::testing::WithParamInterface<DropCase> { };

// Sends a drag and a drop straight to the widget and checks that ten files arrive as one addition,
// not ten, and only after control has gone back to the event loop.
TEST_P(DropTest, ADropIsOneAdditionOnTheNextTurn)
{
    QTemporaryDir folder;
    QList<QUrl> urls;
    std::vector<std::string> expected;
    for (int i = 0; i < GetParam().files; ++i) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("clip %1.mp4").arg(i));
        Touch(path);
        urls << QUrl::fromLocalFile(path);
        expected.push_back(path.toStdString());
    }
    // The drop target is where the page shows it: the empty page's area or the list itself.
    ui.filePanel->setCurrentWidget(
        QString::fromLatin1(GetParam().target) == QLatin1String("files") ? ui.nonemptyPage : ui.emptyPage);
    // Shown at a fixed size so that the widgets are laid out and the centre of the receiver is a
    // point inside it.
    form.resize(900, 600);
    form.show();
    Handed handed;
    Record(form, handed);
    QWidget* target = form.findChild<QWidget*>(QString::fromLatin1(GetParam().target));
    ASSERT_NE(target, nullptr);
    // A scroll area gets its mouse and drag events through its viewport, so for the list they are
    // sent there; the drag area has none and receives them itself.
    QWidget* receiver
        = qobject_cast<QAbstractItemView*>(target) ? qobject_cast<QAbstractItemView*>(target)->viewport() : target;
    QMimeData data;
    data.setUrls(urls);
    const QPoint point = receiver->rect().center();
    // A drop follows an enter in a real drag, so both are sent in that order with the same data.
    // sendEvent runs the handlers before it returns.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    EXPECT_TRUE(handed.items.empty()) << "a drop is handled once the event loop turns";
    ASSERT_TRUE(PumpUntil([&] { return !handed.items.empty(); }));
    // PumpUntil stops at the first signal. This further turn lets a second one arrive, which the
    // count of exactly one signal would then catch.
    Pump();
    // Compared without order but with repeats: each dropped file must come once, in whatever
    // sequence.
    EXPECT_EQ(std::multiset<std::string>(handed.items.begin(), handed.items.end()),
        std::multiset<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(handed.itemSignals + handed.listSignals, 1);
    // A single file comes by AddItem, while the drops of 3 and 10 come by AddListItems.
    EXPECT_EQ(handed.listSignals, GetParam().files > 1 ? 1 : 0);
    EXPECT_TRUE(handed.commonPath.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Targets, DropTest,
    ::testing::Values(DropCase { "dragFilesArea", 1 }, DropCase { "dragFilesArea", 10 }, DropCase { "files", 3 }));

// ---- progress ----------------------------------------------------------------------------------

struct RemainingCase {
    // A negative estimate hides both labels, zero shows a placeholder text, and a positive one is
    // shown as hours, minutes and seconds.
    int seconds;
    bool shown;
    const char* text;
};

class RemainingTimeTest : public MainFormTest, public ::testing::WithParamInterface<RemainingCase> { };

TEST_P(RemainingTimeTest, TheLabelFollowsTheEstimate)
{
    form.resize(900, 600);
    form.show();
    // isVisible is true only if all ancestors are visible too, so the form must be shown with the
    // stop page current; otherwise the labels would count as hidden whatever the estimate.
    ui.bottomPanel->setCurrentWidget(ui.stopPage);
    form.OnChangeTotalProgress(Progress { 37, 0, GetParam().seconds });
    EXPECT_EQ(ui.progressBar->value(), 37);
    EXPECT_EQ(ui.progressBar->toolTip(), QStringLiteral("37%"));
    // Called by name through the meta-object, so the labels are refreshed at once without waiting.
    // invokeMethod returns false if no slot or invokable method has this name, which makes a
    // rename fail here instead of silently leaving the labels alone.
    ASSERT_TRUE(QMetaObject::invokeMethod(&form, "UpdateRemainingTime"));
    EXPECT_EQ(ui.remainingTimeLabel->isVisible(), GetParam().shown);
    EXPECT_EQ(ui.remainingTimeTextLabel->isVisible(), GetParam().shown);
    EXPECT_EQ(ui.remainingTimeLabel->text(), QString::fromUtf8(GetParam().text));
}

// 3725 seconds are 1 × 3600 + 2 × 60 + 5, hence "01:02:05".
INSTANTIATE_TEST_SUITE_P(Estimates, RemainingTimeTest,
    ::testing::Values(RemainingCase { -1, false, "" }, RemainingCase { 0, true, "calculating..." },
        RemainingCase { 3725, true, "01:02:05" }));

// Follows the timer through start, pause, resume and stop: it runs only between start or resume
// and the next pause or stop.
TEST_F(MainFormTest, PauseAndResumeDriveTheRemainingTimeTimer)
{
    // With nothing in the list the window leaves this button disabled, so the test enables it by
    // hand.
    ui.start->setEnabled(true);
    form.OnConvertStartClicked();
    EXPECT_TRUE(form.GetRemainingTimeTimer().isActive());
    ui.pause->click();
    EXPECT_FALSE(form.GetRemainingTimeTimer().isActive());
    // This form is never shown, so isVisible would be false for both buttons; isHidden reflects
    // whether each button itself was shown or hidden.
    EXPECT_TRUE(ui.pause->isHidden());
    EXPECT_FALSE(ui.resume->isHidden());
    ui.resume->click();
    EXPECT_TRUE(form.GetRemainingTimeTimer().isActive());
    EXPECT_TRUE(ui.resume->isHidden());
    // click() does nothing on a disabled button, so stop has to be enabled before it can be
    // pressed.
    ui.stop->setEnabled(true);
    ui.stop->click();
    EXPECT_FALSE(form.GetRemainingTimeTimer().isActive());
}

struct TrayCase {
    int percent;
    int barRows; // rows of the bar at the bottom of a 100-pixel icon
};

// Needs no window, since MakeTrayPixmap is static and works from the icon and the percentage
// alone.
class TrayPixmapTest : public ::testing::TestWithParam<TrayCase> { };

TEST_P(TrayPixmapTest, TheBarRisesWithTheProgress)
{
    QPixmap icon(100, 100);
    icon.fill(Qt::black);
    // Converted to an image because a QPixmap gives no access to single pixels.
    const QImage image = MainForm::MakeTrayPixmap(icon, GetParam().percent).toImage();
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The bar's middle column: painted where the bar is, black elsewhere.
        rows += image.pixelColor(50, y) != QColor(Qt::black) ? 1 : 0;
    }
    EXPECT_EQ(rows, GetParam().barRows);
}

// On a 100-pixel icon the bar covers one row more than the percentage: 0 gives 1, 37 gives 38 and
// 99 gives 100. At 100 no bar is drawn and the icon stays as it was, hence 0 rows.
INSTANTIATE_TEST_SUITE_P(Progress, TrayPixmapTest,
    ::testing::Values(TrayCase { 0, 1 }, TrayCase { 37, 38 }, TrayCase { 99, 100 }, TrayCase { 100, 0 }));

// ---- quitting ----------------------------------------------------------------------------------

struct CloseCase {
    const char* name;
    bool accepted;
    // Which choice the close question returns: with the answer accepted, 1 quits and 0 asks for
    // watch-folder mode. The "Cancelled" row also carries 1, so it shows that a refused question
    // keeps the window open even when the choice was to quit.
    int action;
    bool quits;
    bool watchFolder;
};

class CloseChoiceTest : public MainFormTest, public ::testing::WithParamInterface<CloseCase> { };

TEST_P(CloseChoiceTest, TheCloseQuestionDecides)
{
    int watchFolder = 0;
    int quitNotices = 0;
    QObject::connect(&form, &MainForm::EnableWatchFolder, [&] { ++watchFolder; });
    QObject::connect(&form, &MainForm::NotifyOnQuit, [&] { ++quitNotices; });
    // The answers must be in place before close(), which asks the question and acts on the reply
    // before returning.
    form.closeAccepted = GetParam().accepted;
    form.closeAction = GetParam().action;
    form.show();
    const bool closed = form.close();
    EXPECT_EQ(closed, GetParam().quits);
    // In the "WatchFolder" row the form only emits the signal; the slot here just counts it and
    // nothing calls OnWatchFolderEnabled in return, so the window is still visible.
    EXPECT_EQ(form.isVisible(), !GetParam().quits);
    EXPECT_EQ(watchFolder, GetParam().watchFolder ? 1 : 0);
    EXPECT_EQ(quitNotices, 0) << "nothing converts, so there is nothing to stop";
    EXPECT_TRUE(form.questions.isEmpty());
    // The close question is counted apart from the other questions, which must not come up at all.
    EXPECT_EQ(form.closeQuestions, 1);
}

INSTANTIATE_TEST_SUITE_P(Choices, CloseChoiceTest,
    ::testing::Values(CloseCase { "Exit", true, 1, true, false }, CloseCase { "Cancelled", false, 1, false, false },
        CloseCase { "WatchFolder", true, 0, false, true }),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Another process runs in watch-folder mode: this one cannot take the mode up, so the close
// question that offers it is not asked and the window just closes.
TEST_F(MainFormTest, WithTheWatchFolderHeldElsewhereClosingAsksNothingAndQuits)
{
    int watchFolder = 0;
    QObject::connect(&form, &MainForm::EnableWatchFolder, [&] { ++watchFolder; });
    int checks = 0;
    // Replaces the check for another process, so none has to run; false means the mode is taken.
    form.SetWatchFolderFreeCheck([&] {
        ++checks;
        return false;
    });
    form.closeAction = 0; // a remembered "Minimize to Watch Folder mode" must not apply either
    form.show();
    EXPECT_TRUE(form.close());
    // One close consults the check once, and its result has to come before closeAction: the 0 set
    // above would otherwise emit EnableWatchFolder and keep the window open.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(form.closeQuestions, 0);
    EXPECT_EQ(watchFolder, 0);
}

// Without a system tray the mode must stay reachable: the window waits in the task bar, and
// coming back from there ends the mode as coming back from the tray does.
TEST_F(MainFormTest, WithoutATrayTheWatchFolderWindowWaitsMinimizedAndRestoringItStopsTheMode)
{
    // With a tray the window need not stay in the task bar, so what follows holds only without
    // one.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "this platform has a system tray";
    }
    int restored = 0;
    QObject::connect(&form, &MainForm::RestoredFromTray, [&] { ++restored; });
    form.show();
    form.OnWatchFolderEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible()) << "a hidden window could never be brought back";
    EXPECT_TRUE(form.isMinimized());
    // Minimizing changes the window state as well, and must not be taken for a restore.
    EXPECT_EQ(restored, 0);
    form.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(restored, 1);
    // The listener above only counts RestoredFromTray, so the mode is still on and is switched off
    // by hand.
    form.OnWatchFolderEnabled(false);
}

// Originals the watch folder could not move are told without a tray too: once the window that
// waited in the task bar is back, in one warning however many failed.
TEST_F(MainFormTest, WithoutATrayAFailedMoveIsToldWhenTheWindowIsBack)
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "this platform has a system tray";
    }
    form.show();
    form.OnWatchFolderEnabled(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isMinimized());
    form.OnFailToMoveFile();
    form.OnFailToMoveFile();
    EXPECT_TRUE(form.warnings.isEmpty()) << "nothing pops up over the task bar";
    form.showNormal();
    QCoreApplication::processEvents();
    // A second pass gives work queued during the restore a turn of its own before the warnings are
    // counted.
    QCoreApplication::processEvents();
    // Two failures were reported while minimized, yet one warning comes out. The assert also
    // guards front() against an empty list.
    ASSERT_EQ(form.warnings.size(), 1);
    EXPECT_TRUE(form.warnings.front().contains(QStringLiteral("failed to move")));
    form.OnWatchFolderEnabled(false);
    // With the window on screen, at once.
    form.OnFailToMoveFile();
    // No event loop turn lies between this report and the count, so the warning must be raised
    // inside the call: one from before plus this one makes 2.
    EXPECT_EQ(form.warnings.size(), 2);
}

// The preferences dialog is built when first opened, after the window was shown and adapted to
// the build: it is adapted then, once.
TEST_F(MainFormTest, ThePreferencesDialogBuiltOnFirstUseIsAdaptedToTheBuild)
{
    form.show();
    ASSERT_TRUE(form.adapted.contains(&form));
    // Showing the window may adapt several objects, so the test measures growth from here and not
    // a fixed total.
    const int before = form.adapted.size();
    QObject* dialog = form.GetPreferencesDialog();
    ASSERT_EQ(form.adapted.size(), before + 1);
    EXPECT_EQ(form.adapted.back(), dialog);
    // The second call must find the dialog already built; adapting it again would raise the count
    // to before + 2.
    form.GetPreferencesDialog();
    EXPECT_EQ(form.adapted.size(), before + 1);
}

// Quitting while the warning still waits for the window to come back from the task bar tells it
// then: the files it names stay where they are after the program has gone.
TEST_F(MainFormTest, WithoutATrayAFailedMoveStillPendingIsToldOnQuitting)
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "this platform has a system tray";
    }
    form.show();
    form.OnWatchFolderEnabled(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.isMinimized());
    form.OnFailToMoveFile();
    // Proves the warning is still pending, so the one counted below can only come from close().
    ASSERT_TRUE(form.warnings.isEmpty());
    EXPECT_TRUE(form.close());
    // Read without turning the event loop after close(), so the warning must be given during the
    // close itself, and it does not keep the window from closing.
    ASSERT_EQ(form.warnings.size(), 1);
    EXPECT_TRUE(form.warnings.front().contains(QStringLiteral("failed to move")));
}

} // namespace
