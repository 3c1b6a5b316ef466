#include "MainWindow/MainForm.h"
#include "Dialogs/FileInfoDialog.h"

#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"
#include "FileListTestSupport.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/IMainWindowSignals.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Presets/PresetsWidget.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "MainWindow/MainFormUi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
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
#include <QTimer>
#include <QUrl>
#include <QListWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::FileListTest;

namespace {

Zelmar::Test::MediaFixture& Fixture()
{
    static Zelmar::Test::MediaFixture fixture;
    return fixture;
}

// The window with its questions answered by the test instead of a person.
class AnsweringForm : public MainForm {
public:
    explicit AnsweringForm(TranscoderModel& model)
        : MainForm(model, nullptr)
    {
    }

    QMessageBox::StandardButton answer = QMessageBox::Yes;
    bool closeAccepted = true;
    int closeAction = 1;
    QStringList questions;
    int closeQuestions = 0;

protected:
    QMessageBox::StandardButton Ask(const QString& text, QMessageBox::StandardButtons, const QString&) override
    {
        questions << text;
        return answer;
    }
    bool AskCloseAction(int& action) override
    {
        ++closeQuestions;
        action = closeAction;
        return closeAccepted;
    }
};

// What the window hands on to the list.
struct Handed {
    std::vector<std::string> items; // AddItem, or every path of AddListItems
    int itemSignals = 0;
    int listSignals = 0;
    QString commonPath;
    std::vector<std::string> dvds;
};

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
    static void SetUpTestSuite()
    {
        core = new TranscoderModel();
        form = new AnsweringForm(*core);
    }
    static void TearDownTestSuite()
    {
        delete form;
        delete core;
    }
    static TranscoderModel* core;
    static AnsweringForm* form;
};
TranscoderModel* SharedForm::core = nullptr;
AnsweringForm* SharedForm::form = nullptr;

class MainFormChildTest : public SharedForm, public ::testing::WithParamInterface<NamedChild> { };

TEST_P(MainFormChildTest, TheWindowHasTheNamedChild)
{
    QObject* child = form->findChild<QObject*>(QString::fromLatin1(GetParam().name));
    ASSERT_NE(child, nullptr) << GetParam().name;
    EXPECT_TRUE(child->inherits(GetParam().className)) << child->metaObject()->className();
}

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
    const char* object;
    const char* actionId;
    const char* hotkey;
};

class MainFormCommandTest : public SharedForm, public ::testing::WithParamInterface<Command> { };

TEST_P(MainFormCommandTest, TheCommandCarriesItsIdAndKeys)
{
    QObject* object = form->findChild<QObject*>(QString::fromLatin1(GetParam().object));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->property("actionId").toString(), QString::fromLatin1(GetParam().actionId));
    EXPECT_EQ(object->property("hotkey").toString(), QString::fromLatin1(GetParam().hotkey));
    EXPECT_FALSE(object->property("name").toString().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Form, MainFormCommandTest,
    ::testing::Values(Command { "actionHelp_Topics", "Help", "F1" }, Command { "actionAdd_Video", "AddVideo", "Ctrl+O" },
        Command { "actionDuplicate", "Duplicate", "Ctrl+D" }, Command { "actionRemove", "Remove", "Del" },
        Command { "actionRemove_All", "RemoveAll", "Shift+Del" }, Command { "actionSelect_All", "SelectAll", "Ctrl+A" },
        Command { "actionConvert", "Convert", "Ctrl+F5" }, Command { "actionAdd_Folder", "AddFolder", "Ctrl+F" },
        Command { "start", "Convert", "Ctrl+F5" }));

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
        if (button->isVisibleTo(&form) && button->text().isEmpty()) {
            EXPECT_FALSE(button->accessibleName().isEmpty()) << button->objectName().toStdString();
        }
    }
}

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
    modes.clear();
    form.findChild<QAction*>(QString::fromLatin1(GetParam().action))->trigger();
    EXPECT_EQ(modes, std::vector<int> { GetParam().mode });
    const std::vector<QAction*> choices { ui.actionDoNothing, ui.actionShutDown, ui.actionDoHybernate };
    int checked = 0;
    for (QAction* choice : choices) {
        checked += choice->isChecked() ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(form.findChild<QAction*>(QString::fromLatin1(GetParam().action))->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Actions, WhenCompleteTest,
    ::testing::Values(WhenComplete { "actionDoNothing", 0 }, WhenComplete { "actionShutDown", 1 },
        WhenComplete { "actionDoHybernate", 2 }));

// ---- adding media ----------------------------------------------------------------------------

struct AddCase {
    const char* name;
    std::vector<const char*> files; // created, relative to the test folder
    std::vector<const char*> added; // handed to AddFiles, relative; a trailing "/" is kept
    std::vector<const char*> items; // handed on as files, relative
    bool itemsInOrder;
    int itemSignals;
    int listSignals;
    const char* commonPath; // relative; "" for none
    std::vector<const char*> dvds; // relative
};

void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddFilesTest : public MainFormTest, public ::testing::WithParamInterface<AddCase> {
protected:
    QString Abs(const char* relative) const { return QDir(folder.path()).filePath(QString::fromUtf8(relative)); }
    QTemporaryDir folder;
};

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
        EXPECT_EQ(handed.items.front(), expected.front());
        EXPECT_EQ(std::multiset<std::string>(handed.items.begin(), handed.items.end()),
            std::multiset<std::string>(expected.begin(), expected.end()));
    }
    EXPECT_EQ(handed.itemSignals, c.itemSignals);
    EXPECT_EQ(handed.listSignals, c.listSignals);
    if (c.listSignals > 0) {
        EXPECT_EQ(handed.commonPath, *c.commonPath ? Abs(c.commonPath) : QString());
    }
    std::vector<std::string> dvds;
    for (const char* dvd : c.dvds) {
        dvds.push_back(QDir::cleanPath(Abs(dvd)).toStdString());
    }
    EXPECT_EQ(handed.dvds, dvds);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddFilesTest,
    ::testing::Values(
        AddCase { "FolderOwnFilesFirst", { "m/a.png", "m/sub/v1.mp4", "m/sub/v2.mp4" }, { "m" },
            { "m/a.png", "m/sub/v1.mp4", "m/sub/v2.mp4" }, false, 0, 1, "m", {} },
        AddCase { "FolderPathEndingInSlash", { "m/a.mp4", "m/sub/b.mp3" }, { "m/" }, { "m/a.mp4", "m/sub/b.mp3" },
            true, 0, 1, "m", {} },
        AddCase { "UnsupportedFilesOfAFolderAreLeftOut", { "m/a.mp4", "m/notes.txt", "m/sub/b.mkv", "m/sub/c.doc" },
            { "m" }, { "m/a.mp4", "m/sub/b.mkv" }, true, 0, 1, "m", {} },
        AddCase { "VideoTsSubfolderIsOneDvd", { "m/VIDEO_TS/VTS_01_1.VOB", "m/VIDEO_TS/VIDEO_TS.IFO" }, { "m" }, {},
            true, 0, 0, "", { "m/VIDEO_TS" } },
        AddCase { "DvdFilesDroppedTogetherGiveOneDvd", { "d/VIDEO_TS/VTS_01_1.VOB", "d/VIDEO_TS/VTS_01_0.IFO" },
            { "d/VIDEO_TS/VTS_01_1.VOB", "d/VIDEO_TS/VTS_01_0.IFO" }, {}, true, 0, 0, "", { "d/VIDEO_TS" } },
        AddCase { "LoneVobIsAnOrdinaryFile", { "x/clip.vob" }, { "x/clip.vob" }, { "x/clip.vob" }, true, 1, 0, "", {} },
        AddCase { "LoneVobGoesAfterTheOtherFiles", { "x/clip.vob", "x/a.mp4" }, { "x/clip.vob", "x/a.mp4" },
            { "x/a.mp4", "x/clip.vob" }, true, 0, 1, "", {} },
        AddCase { "MissingPathsAreSkipped", { "f/a.mp4" }, { "f/gone.mp4", "f/a.mp4" }, { "f/a.mp4" }, true, 1, 0, "",
            {} },
        AddCase { "AFileNamedTwiceIsHandedOnTwice", { "f/a.mp4" }, { "f/a.mp4", "f/a.mp4" }, { "f/a.mp4", "f/a.mp4" },
            true, 0, 1, "", {} },
        AddCase { "AnEmptyFolderHandsOnNothing", { "e/notes.txt" }, { "e" }, {}, true, 0, 0, "", {} }),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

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
    core.SetTranscoding(true, false);
    form.OnTranscoderModelStatusChanged(core.GetStatus());
    form.AddFile(file);
    Pump();
    EXPECT_TRUE(handed.items.empty());
    EXPECT_EQ(form.GetFilesWaitingForBatch(), QStringList { file });

    core.SetTranscoding(false, false);
    form.OnTranscoderModelStatusChanged(core.GetStatus());
    ASSERT_TRUE(PumpUntil([&] { return !handed.items.empty(); }));
    EXPECT_EQ(handed.items, std::vector<std::string> { file.toStdString() });
    EXPECT_TRUE(form.GetFilesWaitingForBatch().isEmpty());
}

struct DropCase {
    const char* target;
    int files;
};

class DropTest : public MainFormTest, public ::testing::WithParamInterface<DropCase> { };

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
    ui.filePanel->setCurrentWidget(QString::fromLatin1(GetParam().target) == QLatin1String("files")
            ? ui.nonemptyPage
            : ui.emptyPage);
    form.resize(900, 600);
    form.show();
    Handed handed;
    Record(form, handed);
    QWidget* target = form.findChild<QWidget*>(QString::fromLatin1(GetParam().target));
    ASSERT_NE(target, nullptr);
    QWidget* receiver = qobject_cast<QAbstractItemView*>(target) ? qobject_cast<QAbstractItemView*>(target)->viewport()
                                                                 : target;
    QMimeData data;
    data.setUrls(urls);
    const QPoint point = receiver->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    EXPECT_TRUE(handed.items.empty()) << "a drop is handled once the event loop turns";
    ASSERT_TRUE(PumpUntil([&] { return !handed.items.empty(); }));
    Pump();
    EXPECT_EQ(std::multiset<std::string>(handed.items.begin(), handed.items.end()),
        std::multiset<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(handed.itemSignals + handed.listSignals, 1);
    EXPECT_EQ(handed.listSignals, GetParam().files > 1 ? 1 : 0);
    EXPECT_TRUE(handed.commonPath.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Targets, DropTest,
    ::testing::Values(DropCase { "dragFilesArea", 1 }, DropCase { "dragFilesArea", 10 }, DropCase { "files", 3 }));

// ---- progress ----------------------------------------------------------------------------------

struct RemainingCase {
    int seconds;
    bool shown;
    const char* text;
};

class RemainingTimeTest : public MainFormTest, public ::testing::WithParamInterface<RemainingCase> { };

TEST_P(RemainingTimeTest, TheLabelFollowsTheEstimate)
{
    form.resize(900, 600);
    form.show();
    ui.bottomPanel->setCurrentWidget(ui.stopPage);
    form.OnChangeTotalProgress(Progress { 37, 0, GetParam().seconds });
    EXPECT_EQ(ui.progressBar->value(), 37);
    EXPECT_EQ(ui.progressBar->toolTip(), QStringLiteral("37%"));
    ASSERT_TRUE(QMetaObject::invokeMethod(&form, "UpdateRemainingTime"));
    EXPECT_EQ(ui.remainingTimeLabel->isVisible(), GetParam().shown);
    EXPECT_EQ(ui.remainingTimeTextLabel->isVisible(), GetParam().shown);
    EXPECT_EQ(ui.remainingTimeLabel->text(), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Estimates, RemainingTimeTest,
    ::testing::Values(RemainingCase { -1, false, "" }, RemainingCase { 0, true, "calculating..." },
        RemainingCase { 3725, true, "01:02:05" }));

TEST_F(MainFormTest, PauseAndResumeDriveTheRemainingTimeTimer)
{
    ui.start->setEnabled(true);
    form.OnConvertStartClicked();
    EXPECT_TRUE(form.GetRemainingTimeTimer().isActive());
    ui.pause->click();
    EXPECT_FALSE(form.GetRemainingTimeTimer().isActive());
    EXPECT_TRUE(ui.pause->isHidden());
    EXPECT_FALSE(ui.resume->isHidden());
    ui.resume->click();
    EXPECT_TRUE(form.GetRemainingTimeTimer().isActive());
    EXPECT_TRUE(ui.resume->isHidden());
    ui.stop->setEnabled(true);
    ui.stop->click();
    EXPECT_FALSE(form.GetRemainingTimeTimer().isActive());
}

struct TrayCase {
    int percent;
    int barRows; // rows of the bar at the bottom of a 100-pixel icon
};

class TrayPixmapTest : public ::testing::TestWithParam<TrayCase> { };

TEST_P(TrayPixmapTest, TheBarRisesWithTheProgress)
{
    QPixmap icon(100, 100);
    icon.fill(Qt::black);
    const QImage image = MainForm::MakeTrayPixmap(icon, GetParam().percent).toImage();
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The bar's middle column: painted where the bar is, black elsewhere.
        rows += image.pixelColor(50, y) != QColor(Qt::black) ? 1 : 0;
    }
    EXPECT_EQ(rows, GetParam().barRows);
}

INSTANTIATE_TEST_SUITE_P(Progress, TrayPixmapTest,
    ::testing::Values(TrayCase { 0, 1 }, TrayCase { 37, 38 }, TrayCase { 99, 100 }, TrayCase { 100, 0 }));

// ---- quitting ----------------------------------------------------------------------------------

struct CloseCase {
    const char* name;
    bool accepted;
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
    form.closeAccepted = GetParam().accepted;
    form.closeAction = GetParam().action;
    form.show();
    const bool closed = form.close();
    EXPECT_EQ(closed, GetParam().quits);
    EXPECT_EQ(form.isVisible(), !GetParam().quits);
    EXPECT_EQ(watchFolder, GetParam().watchFolder ? 1 : 0);
    EXPECT_EQ(quitNotices, 0) << "nothing converts, so there is nothing to stop";
    EXPECT_TRUE(form.questions.isEmpty());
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
    form.SetWatchFolderFreeCheck([&] {
        ++checks;
        return false;
    });
    form.closeAction = 0; // a remembered "Minimize to Watch Folder mode" must not apply either
    form.show();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(form.closeQuestions, 0);
    EXPECT_EQ(watchFolder, 0);
}

// Without a system tray the mode must stay reachable: the window waits in the task bar, and
// coming back from there ends the mode as coming back from the tray does.
TEST_F(MainFormTest, WithoutATrayTheWatchFolderWindowWaitsMinimizedAndRestoringItStopsTheMode)
{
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
    EXPECT_EQ(restored, 0);
    form.showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(restored, 1);
    form.OnWatchFolderEnabled(false);
}

// ---- the window with its mediators -------------------------------------------------------------

class MainWindowConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(output.isValid());
        mediator = std::make_unique<Mediator>(&form, core, nullptr, ioPath(), nullptr, nullptr);
        conversion = mediator->GetTranscoderMediator();
        conversion->GetDestinationDirectoryMediator()->OnActionSelected(QDir::toNativeSeparators(output.path()));
        QObject::connect(&form, &MainForm::AllTranscodingCompleted,
            [this](bool success, const PathList&) { completions.push_back(success); });
        QObject::connect(&form, &MainForm::AllTranscodingAborted, [this](const PathList&) { ++aborts; });
        form.resize(1000, 700);
    }
    void TearDown() override
    {
        mediator.reset();
    }

    MediaFileListModel* List() const { return conversion->GetListModel(); }
    bool Analysed() const
    {
        return core.GetItemCount() > 0 && core.GetNotReadyItems().empty()
            && !(core.GetStatus() & MainForm::StatusBusy);
    }
    QStringList Outputs() const { return QDir(output.path()).entryList(QDir::Files); }
    // A clip that probes well and is spoilt afterwards, as a file broken on disk would be.
    QString SpoilAfterAnalysis(const QString& path)
    {
        std::ofstream spoil(path.toStdString(), std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 65536; ++i) {
            spoil.put(static_cast<char>((i * 7919) & 0xff));
        }
        return path;
    }
    // A clip that takes long enough to convert for the test to act in the middle: ten seconds
    // made four times as high.
    QString Long()
    {
        Zelmar::Test::VideoSpec spec;
        spec.seconds = 10;
        spec.fileName = "long.mp4";
        const Conf::IPresetPtr slow = conversion->GetPresetStorage()->GetPreset("mp4_h264_2160p");
        EXPECT_NE(slow, nullptr);
        conversion->SetCurrentPreset(slow);
        return QString::fromStdString(Fixture().Make(spec));
    }
    void StartAndWaitForConverting()
    {
        ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
        ui.start->click();
        ASSERT_TRUE(PumpUntil([&] { return ui.bottomPanel->currentWidget() == ui.stopPage; }, 20000));
        ASSERT_TRUE(PumpUntil([&] {
            const auto item = core.GetItemByIndex(0);
            return item && item->GetStatus() == DataItemStatusConverting;
        }, 20000));
    }

    QTemporaryDir input;
    QTemporaryDir output;
    TranscoderModel core;
    AnsweringForm form { core };
    Ui::MainFormClass& ui = form.GetUi();
    std::unique_ptr<Mediator> mediator;
    TranscoderMediator* conversion = nullptr;
    std::vector<bool> completions;
    int aborts = 0;
};

TEST_F(MainWindowConversionTest, AddedFilesAreListedAnalysedAndAFileThatCannotBeOpenedSaysSo)
{
    ASSERT_EQ(ui.files->model(), List());
    ASSERT_NE(conversion->GetCurrentPreset(), nullptr) << "a first start has a preset before the user picks one";
    // Without a product default that the catalogue knows, the first popular preset.
    ASSERT_GT(form.GetPresetsPanel()->GetList()->count(), 0);
    EXPECT_EQ(QString::fromStdString(conversion->GetCurrentPreset()->GetId()),
        form.GetPresetsPanel()->GetList()->item(0)->data(PresetsWidget::PresetIdRole).toString());
    EXPECT_FALSE(ui.presetNameLabel->text().isEmpty());
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::RandomBytes)) });
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return Analysed(); }, 20000));
    Pump();
    EXPECT_EQ(ui.filePanel->currentWidget(), ui.nonemptyPage);
    EXPECT_EQ(List()->index(0).data(StatusRole).toInt(), DataItemStatusReady);
    const int broken = List()->index(1).data(StatusRole).toInt();
    EXPECT_TRUE(broken == DataItemStatusDamaged || broken == DataItemStatusCannotOpen) << broken;
    EXPECT_FALSE(List()->index(1).data(ErrorMessageRole).toString().isEmpty());
    // The window hears of the analysed list through the GUI thread's queue, which a busy machine
    // may deliver a little after the core's own status.
    EXPECT_TRUE(PumpUntil([&] { return ui.start->isEnabled(); }));
}

TEST_F(MainWindowConversionTest, FilesOfTheCommandLineArriveOnceTheWindowIsShown)
{
    form.QueueFilesToAdd({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    Pump();
    EXPECT_EQ(List()->rowCount(), 0);
    form.show();
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 1; }));
    EXPECT_TRUE(form.GetQueuedFiles().isEmpty());
}

TEST_F(MainWindowConversionTest, ConvertFinishesTheGoodFilesAndReportsTheSpoiltOne)
{
    form.show();
    const QString spoilt = input.filePath(QStringLiteral("spoilt.mp4"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), spoilt));
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)), spoilt });
    ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
    SpoilAfterAnalysis(spoilt);

    ui.start->click();
    ASSERT_TRUE(PumpUntil([&] { return ui.bottomPanel->currentWidget() == ui.stopPage || !completions.empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));
    ASSERT_TRUE(PumpUntil([&] { return ui.bottomPanel->currentWidget() == ui.startPage; }));
    EXPECT_EQ(completions, std::vector<bool> { false });
    EXPECT_TRUE(PumpUntil([&] { return ui.progressBar->value() == 100; })) << ui.progressBar->value();
    EXPECT_FALSE(form.GetRemainingTimeTimer().isActive());
    EXPECT_EQ(List()->index(0).data(StatusRole).toInt(), DataItemStatusConverted);
    EXPECT_EQ(List()->index(1).data(StatusRole).toInt(), DataItemStatusConverted);
    EXPECT_EQ(List()->index(2).data(StatusRole).toInt(), DataItemStatusFailed);
    const QStringList outputs = Outputs();
    ASSERT_EQ(outputs.size(), 2) << outputs.join(QLatin1Char(',')).toStdString();
    for (const QString& name : outputs) {
        const Zelmar::Test::ProbedFile probed = Zelmar::Test::MediaProbe::Probe(
            QDir(output.path()).filePath(name).toStdString());
        ASSERT_TRUE(probed.opened) << probed.error;
        ASSERT_FALSE(probed.streams.empty());
        EXPECT_EQ(probed.streams[0].type, "video");
        EXPECT_GT(probed.seconds, 0.5);
    }
}

TEST_F(MainWindowConversionTest, ConvertingAgainNeverWritesOverTheFirstOutputs)
{
    form.show();
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
    for (int run = 0; run < 2; ++run) {
        completions.clear();
        ui.start->click();
        ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 60000));
        ASSERT_TRUE(PumpUntil([&] { return ui.start->isEnabled(); }, 20000));
    }
    EXPECT_EQ(Outputs().size(), 2) << Outputs().join(QLatin1Char(',')).toStdString();
    for (const QString& name : Outputs()) {
        EXPECT_NE(QDir(output.path()).filePath(name), QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)));
    }
}

TEST_F(MainWindowConversionTest, ConvertingIntoTheSourcesFolderNeverTouchesTheSource)
{
    form.show();
    const QString source = QDir(output.path()).filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), source));
    const QByteArray before = [&] {
        QFile file(source);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The same container as the source, written beside it.
    conversion->SetCurrentPreset(conversion->GetPresetStorage()->GetPreset("mp4_h264_same"));
    form.AddFiles({ source });
    ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
    ui.start->click();
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 60000));
    Pump();
    QFile after(source);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(Outputs().size(), 2) << Outputs().join(QLatin1Char(',')).toStdString();
}

TEST_F(MainWindowConversionTest, PauseResumeAndStopMidBatchLeaveNoPartialOutput)
{
    form.show();
    form.AddFiles({ Long() });
    StartAndWaitForConverting();

    ui.pause->click();
    ASSERT_TRUE(PumpUntil([&] { return (core.GetStatus() & MainForm::StatusPaused) != 0; }));
    EXPECT_TRUE(PumpUntil([&] { return !ui.actionPause->isEnabled(); })) << "a paused batch cannot be paused";
    EXPECT_FALSE(ui.resume->isHidden());
    ui.resume->click();
    ASSERT_TRUE(PumpUntil([&] { return (core.GetStatus() & MainForm::StatusPaused) == 0; }));
    // The window hears of the core's new status on a later turn of the loop than the core has it.
    ASSERT_TRUE(PumpUntil([&] { return ui.stop->isEnabled(); })) << "a resumed batch can be stopped";

    // Declining the question leaves the batch running.
    form.answer = QMessageBox::No;
    ui.stop->click();
    Pump();
    EXPECT_EQ(form.questions.size(), 1);
    EXPECT_TRUE(core.GetStatus() & MainForm::StatusConverting);

    form.answer = QMessageBox::Yes;
    ui.stop->click();
    ASSERT_TRUE(PumpUntil([&] { return !(core.GetStatus() & MainForm::StatusConverting); }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return ui.bottomPanel->currentWidget() == ui.startPage; }));
    Pump();
    EXPECT_TRUE(Outputs().isEmpty()) << Outputs().join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(ui.start->isEnabled());
}

TEST_F(MainWindowConversionTest, QuittingMidBatchAsksAndAConfirmedQuitStopsCleanly)
{
    form.show();
    form.AddFiles({ Long() });
    StartAndWaitForConverting();

    form.answer = QMessageBox::No;
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.closeQuestions, 0) << "declined before the close question";
    EXPECT_TRUE(core.GetStatus() & MainForm::StatusConverting);

    form.answer = QMessageBox::Yes;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.questions.size(), 2);
    ASSERT_TRUE(PumpUntil([&] { return !(core.GetStatus() & MainForm::StatusConverting); }, 30000));
    mediator.reset();
    EXPECT_TRUE(Outputs().isEmpty()) << Outputs().join(QLatin1Char(',')).toStdString();
}

TEST_F(MainWindowConversionTest, AddingToAnEmptyListSelectsTheFirstRowAndOffersJoin)
{
    form.show();
    EXPECT_FALSE(ui.joinCheckBox->isEnabled());
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)) });
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 2 && Analysed(); }, 20000));
    Pump();
    EXPECT_TRUE(ui.files->selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_EQ(form.GetCurrentItemUid(), List()->GetUidByRow(0));
    EXPECT_TRUE(PumpUntil([&] { return ui.joinCheckBox->isEnabled(); })) << "two analysed videos can be joined";
}

TEST_F(MainWindowConversionTest, ChoosingAPresetTileAppliesItToTheListAndTheBottomPanel)
{
    form.show();
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    ASSERT_TRUE(PumpUntil([&] { return Analysed(); }, 20000));
    QListWidget* tiles = form.GetPresetsPanel()->GetList();
    QListWidgetItem* mp3 = nullptr;
    for (int row = 0; row < tiles->count(); ++row) {
        if (tiles->item(row)->data(PresetsWidget::PresetIdRole).toString() == QLatin1String("mp3_320")) {
            mp3 = tiles->item(row);
        }
    }
    ASSERT_NE(mp3, nullptr) << "the popular presets include MP3";
    tiles->scrollToItem(mp3);
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualItemRect(mp3).center());
    ASSERT_NE(conversion->GetCurrentPreset(), nullptr);
    EXPECT_EQ(conversion->GetCurrentPreset()->GetId(), "mp3_320");
    EXPECT_EQ(ui.presetNameLabel->text(), mp3->data(PresetsWidget::PresetNameRole).toString());
    ASSERT_TRUE(PumpUntil([&] {
        const auto item = core.GetItemByIndex(0);
        return item && item->GetPreset() && item->GetPreset()->GetId() == "mp3_320";
    })) << "the listed file converts to the chosen preset";
}

TEST_F(MainWindowConversionTest, APresetChosenFromAGroupPopupConvertsTheListToItAndLeadsThePopularTab)
{
    form.show();
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
    PresetsWidget* panel = form.GetPresetsPanel();
    QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("audioTabButton")), Qt::LeftButton);
    ASSERT_EQ(panel->GetCurrentTab(), PresetsWidget::AudioTab);
    QListWidget* groups = panel->GetListWidget(PresetsWidget::AudioTab);
    QListWidgetItem* mp3 = PresetsWidget::FindItem(groups, QStringLiteral("format_mp3"), PresetsWidget::GroupTagRole);
    ASSERT_NE(mp3, nullptr) << "the Audio tab has an MP3 group";
    groups->scrollToItem(mp3);
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(mp3).center());
    QListWidget* popup = panel->GetGroupList();
    ASSERT_TRUE(popup->isVisible());
    QListWidgetItem* row = PresetsWidget::FindItem(popup, QStringLiteral("mp3_128"), PresetsWidget::PresetIdRole);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualItemRect(row).center());
    ASSERT_NE(conversion->GetCurrentPreset(), nullptr);
    EXPECT_EQ(conversion->GetCurrentPreset()->GetId(), "mp3_128");
    EXPECT_EQ(ui.presetNameLabel->text(), panel->GetCurrentItem()->data(PresetsWidget::PresetNameRole).toString());

    ui.start->click();
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));
    EXPECT_EQ(completions, std::vector<bool> { true });
    const QStringList outputs = Outputs();
    ASSERT_EQ(outputs.size(), 1) << outputs.join(QLatin1Char(',')).toStdString();
    const Zelmar::Test::ProbedFile probed
        = Zelmar::Test::MediaProbe::Probe(QDir(output.path()).filePath(outputs[0]).toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_EQ(probed.formatName, "mp3");
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].type, "audio");
    EXPECT_EQ(probed.streams[0].codec, "mp3");
    EXPECT_EQ(panel->GetList()->item(0)->data(PresetsWidget::PresetIdRole).toString(), QStringLiteral("mp3_128"))
        << "the preset a conversion used leads the Popular tab";
}

TEST_F(MainWindowConversionTest, APresetMadeInTheCustomPresetDialogConvertsToWhatItSays)
{
    form.show();
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
    PresetsWidget* panel = form.GetPresetsPanel();
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const auto choose = [&](const char* combo, const QVariant& data) {
            auto* box = dialog->findChild<QComboBox*>(QLatin1String(combo));
            ASSERT_NE(box, nullptr) << combo;
            const int index = box->findData(data);
            ASSERT_GE(index, 0) << combo << " offers " << data.toString().toStdString();
            box->setCurrentIndex(index);
        };
        dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Small MKV"));
        choose("containerCombo", QStringLiteral("mkv"));
        choose("videoCodecCombo", QStringLiteral("libx264"));
        choose("frameSizeCombo", QSize(640, 360));
        // Another codec than the source's: an AAC track could be copied as it is.
        choose("audioCodecCombo", QStringLiteral("libmp3lame"));
        choose("sampleRateCombo", 22050);
        choose("channelsCombo", QStringLiteral("mono"));
        answered = true;
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    panel->findChild<QPushButton*>(QStringLiteral("newPresetButton"))->click();
    ASSERT_TRUE(answered);
    ASSERT_NE(conversion->GetCurrentPreset(), nullptr);
    ASSERT_TRUE(conversion->GetCurrentPreset()->IsUserPreset()) << "the saved preset becomes the current one";
    EXPECT_EQ(conversion->GetCurrentPreset()->GetName(), "Small MKV");
    EXPECT_NE(PresetsWidget::FindItem(panel->GetListWidget(PresetsWidget::UsersTab),
                  QString::fromStdString(conversion->GetCurrentPreset()->GetId()), PresetsWidget::PresetIdRole),
        nullptr)
        << "the Users tab offers it at once";

    ui.start->click();
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));
    EXPECT_EQ(completions, std::vector<bool> { true });
    const QStringList outputs = Outputs();
    ASSERT_EQ(outputs.size(), 1) << outputs.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(outputs[0].endsWith(QLatin1String(".mkv"))) << outputs[0].toStdString();
    const Zelmar::Test::ProbedFile probed
        = Zelmar::Test::MediaProbe::Probe(QDir(output.path()).filePath(outputs[0]).toStdString());
    ASSERT_TRUE(probed.opened) << probed.error;
    EXPECT_EQ(probed.formatName.rfind("matroska", 0), 0u) << probed.formatName;
    const auto video = probed.FirstOf("video");
    const auto audio = probed.FirstOf("audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codec, "h264");
    EXPECT_LE(video->width, 640);
    EXPECT_LE(video->height, 360);
    EXPECT_TRUE(video->width == 640 || video->height == 360) << video->width << "x" << video->height;
    EXPECT_EQ(audio->codec, "mp3");
    EXPECT_EQ(audio->sampleRate, 22050);
    EXPECT_EQ(audio->channels, 1);
}

struct SessionEndCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool ends;
};

class SessionEndTest : public MainWindowConversionTest, public ::testing::WithParamInterface<SessionEndCase> { };

TEST_P(SessionEndTest, AnEndingSessionAsksOnlyWhileABatchConverts)
{
    form.show();
    form.AddFiles({ Long() });
    StartAndWaitForConverting();
    form.answer = GetParam().answer;
    EXPECT_EQ(form.OnSessionEndRequested(), GetParam().ends);
    EXPECT_EQ(form.questions.size(), 1);
    EXPECT_EQ(form.closeQuestions, 0) << "the watch-folder question is not asked while the session ends";
    if (GetParam().ends) {
        ASSERT_TRUE(PumpUntil([&] { return !(core.GetStatus() & MainForm::StatusConverting); }, 30000));
        EXPECT_TRUE(Outputs().isEmpty());
    } else {
        EXPECT_TRUE(core.GetStatus() & MainForm::StatusConverting);
        // Declining once does not skip the close question of a later, ordinary close.
        form.answer = QMessageBox::Yes;
        EXPECT_TRUE(form.close());
        EXPECT_EQ(form.closeQuestions, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionEndTest,
    ::testing::Values(SessionEndCase { "Yes", QMessageBox::Yes, true }, SessionEndCase { "No", QMessageBox::No, false }),
    [](const ::testing::TestParamInfo<SessionEndCase>& info) { return std::string(info.param.name); });

struct RemoveAllCase {
    const char* name;
    QMessageBox::StandardButton answer;
    int rowsAfter;
};

class RemoveAllTest : public MainWindowConversionTest, public ::testing::WithParamInterface<RemoveAllCase> { };

TEST_P(RemoveAllTest, RemoveAllAsksFirst)
{
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp3)) });
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 2; }));
    QString asked;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->objectName();
        ASSERT_NE(box->button(GetParam().answer), nullptr);
        box->button(GetParam().answer)->click();
    });
    ui.actionRemove_All->trigger();
    Pump();
    EXPECT_EQ(asked, QStringLiteral("removeAllFilesQuestionAlertBox"));
    EXPECT_EQ(List()->rowCount(), GetParam().rowsAfter);
    EXPECT_EQ(int(core.GetItemCount()), GetParam().rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Answers, RemoveAllTest,
    ::testing::Values(RemoveAllCase { "Yes", QMessageBox::Yes, 0 }, RemoveAllCase { "No", QMessageBox::No, 2 }),
    [](const ::testing::TestParamInfo<RemoveAllCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowConversionTest, ItemCommandsActOnTheSelectedAndCheckedRows)
{
    form.show();
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp3)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Png)) });
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 3 && Analysed(); }, 20000));
    const QString first = List()->index(0).data(TitleRole).toString();

    ui.files->setCurrentIndex(List()->index(0));
    ui.actionDuplicate->trigger();
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 4; }));

    // The duplicate and the clip after it lose their checks; the header removes what stays checked.
    List()->setData(List()->index(0), false, CheckedRole);
    List()->setData(List()->index(1), false, CheckedRole);
    emit ui.itemListHeader->RemoveSelectedItems();
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 2; }));
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(List()->index(row).data(CheckedRole).toBool());
    }

    ui.files->setCurrentIndex(List()->index(1));
    ui.actionRemove->trigger();
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 1; }));
    EXPECT_EQ(List()->index(0).data(TitleRole).toString(), first);
}

} // namespace

TEST_F(MainWindowConversionTest, FileInformationShowsTheSelectedItemsAnalysis)
{
    form.show();
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 1 && Analysed(); }, 20000));
    ui.files->setCurrentIndex(List()->index(0));
    ui.actionFile_Information->trigger();
    Pump();
    auto* dialog = form.findChild<FileInfoDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const QString text = dialog->Text();
    for (const char* expected : { "Format: mov,mp4", "Duration: 00:00:0", "Codec: h264", "Frame size: ",
             "Codec: aac", "Sample rate: ", "Channels: " }) {
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    }
    dialog->close();
}
