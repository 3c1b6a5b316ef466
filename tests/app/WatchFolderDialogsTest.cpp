/*
 * Checks the watch folder's log viewer, its settings dialog and the quoting of autostart arguments
 * by driving the widgets and reading back what they show and store. Viewer tests put their log
 * lines in through an engine before a viewer is built on it. Settings tests share one in-memory
 * store between successive dialogs, so a second dialog shows what the first one kept. Subclasses
 * answer the questions that would otherwise open a modal box, and buttons are found by object name
 * and clicked.
 */
#include "WatchFolder/WatchFolder.h"
#include "WatchFolder/WatchFolderAutoStart.h"
#include "WatchFolder/WatchFolderLog.h"
#include "WatchFolder/WatchFolderLogViewer.h"
#include "WatchFolder/WatchFolderSettingsDialog.h"

#include "FileListTestSupport.h"
#include "Presets/InGroupItem.h"
#include "Presets/PresetItemCreator.h"

#include "media/OstrelCore/Settings.h"
#include "support/InMemorySettingsManager.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Zelmar;
using Zelmar::WatchFolder::WatchFolderLog;
using Engine = Zelmar::WatchFolder::WatchFolder;

namespace {

// A random name at each call keeps the engine's mutex apart from those of other tests and of a
// program watching on the same machine.
std::vector<std::string> TestMutex()
{
    return { QUuid::createUuid().toString().toStdString() };
}

// The viewer with its save dialog answered.
class AnsweredViewer : public WatchFolderLogViewer {
public:
    using WatchFolderLogViewer::WatchFolderLogViewer;
    QString answer;
    QString suggested;

protected:
    // Returns at once, where a real file dialog would wait for a user and block the test. The
    // answer must therefore be set before the save button is clicked.
    QString ChooseSaveFile(const QString& offered) override
    {
        suggested = offered;
        return answer;
    }
};

// What the list shows, top to bottom: "#Heading" for a heading, else the row's details.
QStringList Rows(QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) {
        QWidget* widget = list->itemWidget(list->item(i));
        // An item without a widget gives a null pointer, which qobject_cast passes on as null, so
        // such an item adds no row here.
        if (auto* separator = qobject_cast<WatchFolderLogSeparator*>(widget)) {
            rows.append(QLatin1Char('#') + separator->Title());
        } else if (auto* row = qobject_cast<WatchFolderLogString*>(widget)) {
            rows.append(row->Details());
        }
    }
    return rows;
}

// Members are destroyed in reverse order: the engine goes first and the temporary directory with
// its log file last.
class WatchFolderViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on the
        // directory and the engine.
        ASSERT_TRUE(root.isValid());
        engine = std::make_unique<Engine>(settings, root.filePath(QStringLiteral("Log.txt")), TestMutex());
        engine->SetWatchFolder(root.filePath(QStringLiteral("watch")));
    }
    void Write(int daysAgo, const QString& message, const QString& level = QStringLiteral("Info"))
    {
        // Noon is used so that the date alone decides the age. A negative value lies in the
        // future: -5 becomes addDays(5).
        engine->Log().Append(level, message, QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(12, 0)));
    }
    // This and Button() return null when no child has that type and object name, so the names used
    // here must match those in the viewer.
    QListWidget* List(QDialog& viewer) { return viewer.findChild<QListWidget*>(QStringLiteral("logWidget")); }
    QPushButton* Button(QDialog& viewer, const char* name)
    {
        return viewer.findChild<QPushButton*>(QLatin1String(name));
    }

    QTemporaryDir root;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::unique_ptr<Engine> engine;
};

struct GroupingCase {
    const char* name;
    // gtest finds this friend through the argument's type and prints the case name in its messages
    // instead of raw bytes.
    friend void PrintTo(const GroupingCase& c, std::ostream* out) { *out << c.name; }
    std::vector<int> daysAgo; // in writing order; the message is "d<days>"
    const char* shown; // the list, joined with '|'
};

class WatchFolderViewerGroupingTest : public WatchFolderViewerTest,
                                      public ::testing::WithParamInterface<GroupingCase> { };

// The lines are written before the viewer is built. For { 20, 3, 0 } they go in as d20, d3, d0;
// the viewer turns the order round and puts a heading before the first row of each new age, which
// gives Today, d0, Last 7 days, d3, More than a week ago, d20.
TEST_P(WatchFolderViewerGroupingTest, NewestFirstUnderOneHeadingPerAge)
{
    for (int days : GetParam().daysAgo) {
        Write(days, QStringLiteral("d%1").arg(days));
    }
    WatchFolderLogViewer viewer(engine.get());
    EXPECT_EQ(Rows(List(viewer)).join(QLatin1Char('|')).toStdString(), GetParam().shown);
    EXPECT_TRUE(Button(viewer, "save")->isEnabled());
}

// Seven days still count as the last week and eight do not. In ClockSetBack the lines are read
// from the end as d1, d3, d0: d3 opens the Last 7 days heading, and d0, though dated today, stays
// under it because headings move only towards older ages.
INSTANTIATE_TEST_SUITE_P(Cases, WatchFolderViewerGroupingTest,
    ::testing::Values(GroupingCase { "ThreeAges", { 20, 3, 0 }, "#Today|d0|#Last 7 days|d3|#More than a week ago|d20" },
        GroupingCase { "OnlyOlder", { 9, 1 }, "#Yesterday|d1|#More than a week ago|d9" },
        GroupingCase { "FutureIsToday", { 2, -5 }, "#Today|d-5|#Last 7 days|d2" },
        GroupingCase { "WeekBoundary", { 8, 7 }, "#Last 7 days|d7|#More than a week ago|d8" },
        // A line older than the one after it (a clock set back) adds no second heading.
        GroupingCase { "ClockSetBack", { 0, 3, 1 }, "#Yesterday|d1|#Last 7 days|d3|d0" }),
    [](const ::testing::TestParamInfo<GroupingCase>& info) { return std::string(info.param.name); });

TEST_F(WatchFolderViewerTest, AwkwardNamesShowAsOnePlainLine)
{
    Write(0, QStringLiteral("Conversion is failed: <b>a\tb\nc</b>.mp4"), QStringLiteral("Error"));
    WatchFolderLogViewer viewer(engine.get());
    QListWidget* list = List(viewer);
    // The heading takes index 0 and the entry index 1, so the fatal check guards the item(1)
    // access below.
    ASSERT_EQ(list->count(), 2);
    auto* row = qobject_cast<WatchFolderLogString*>(list->itemWidget(list->item(1)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetLogLevel(), QStringLiteral("Error"));
    const QString details = row->Details();
    EXPECT_FALSE(details.contains(QLatin1Char('\t')));
    EXPECT_FALSE(details.contains(QLatin1Char('\n')));
    EXPECT_TRUE(details.contains(QLatin1String("<b>a")));
    auto* label = row->findChild<QLabel*>(QStringLiteral("details"));
    ASSERT_NE(label, nullptr);
    // With QLabel's default automatic format, a name that looks like rich text would be drawn as
    // such and its tags would vanish.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(WatchFolderViewerTest, AnEmptyLogCannotBeSaved)
{
    WatchFolderLogViewer viewer(engine.get());
    EXPECT_EQ(List(viewer)->count(), 0);
    EXPECT_FALSE(Button(viewer, "save")->isEnabled());
}

struct SaveCase {
    const char* chosen;
    const char* saved;
};

class WatchFolderViewerSaveTest : public WatchFolderViewerTest, public ::testing::WithParamInterface<SaveCase> { };

TEST_P(WatchFolderViewerSaveTest, TheChosenNameGetsTxtOnlyWithoutASuffix)
{
    Write(0, QStringLiteral("entry"));
    AnsweredViewer viewer(engine.get());
    // The viewer reports the chosen file by signal and the engine writes it. Both live in one
    // thread, so the slot has run when click() returns and the file can be opened right after.
    QObject::connect(&viewer, &WatchFolderLogViewer::SaveLog, engine.get(), &Engine::OnSaveLog);
    viewer.answer = root.filePath(QString::fromUtf8(GetParam().chosen));
    Button(viewer, "save")->click();
    EXPECT_EQ(viewer.suggested,
        QDir::toNativeSeparators(root.filePath(QStringLiteral("watch"))) + QStringLiteral("/Log.txt"));
    QFile saved(root.filePath(QString::fromUtf8(GetParam().saved)));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("entry"));
}

// A name without a suffix gets .txt, so "report" becomes report.txt; "report.log" already has one
// and stays as it is.
INSTANTIATE_TEST_SUITE_P(Names, WatchFolderViewerSaveTest,
    ::testing::Values(SaveCase { "report", "report.txt" }, SaveCase { "report.log", "report.log" }));

TEST_F(WatchFolderViewerTest, ClearingEmptiesListAndFile)
{
    Write(0, QStringLiteral("entry"));
    WatchFolderLogViewer viewer(engine.get());
    QObject::connect(&viewer, &WatchFolderLogViewer::ClearLog, engine.get(), &Engine::OnClearLog);
    Button(viewer, "clear")->click();
    EXPECT_EQ(List(viewer)->count(), 0);
    EXPECT_FALSE(Button(viewer, "save")->isEnabled());
    EXPECT_TRUE(engine->Log().Read().isEmpty());
}

// ---- The settings dialog --------------------------------------------------------------------

class AnsweredSettingsDialog : public WatchFolderSettingsDialog {
public:
    using WatchFolderSettingsDialog::WatchFolderSettingsDialog;
    int confirmations = 0;
    // The answer to the first-start notice; set it to false before Ok to play a user who refuses.
    bool confirm = true;
    QStringList errors;
    // Collects the text instead of opening a message box, which would wait for a user.
    void ShowErrorMessage(const QString&, const QString& text) override { errors.append(text); }

protected:
    bool ConfirmFirstStart() override
    {
        ++confirmations;
        return confirm;
    }
};

class WatchFolderSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // A new dialog on the same settings and autostart directory, so a second call acts as the next
    // opening of the dialog. The directory lies in the temporary root and keeps the user's own
    // autostart entries out of play. show() is needed because several tests judge by isVisible().
    std::unique_ptr<AnsweredSettingsDialog> Make()
    {
        auto dialog
            = std::make_unique<AnsweredSettingsDialog>(nullptr, settings, root.filePath(QStringLiteral("autostart")));
        dialog->show();
        return dialog;
    }
    template <typename T> T* Find(QDialog& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }
    void Ok(QDialog& dialog) { Find<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click(); }
    void Cancel(QDialog& dialog)
    {
        Find<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    }
    QString AutoStartFile() const { return root.filePath(QStringLiteral("autostart/Zelmar Watch Folder.desktop")); }

    QTemporaryDir root;
    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
};

// The preset the files are converted with shows as its row in the preset pop-ups does, without
// the help button: it is chosen in the main window, not here.
TEST_F(WatchFolderSettingsDialogTest, TheChosenPresetShowsAsAPresetRow)
{
    auto dialog = Make();
    Zelmar::InGroupItem* row = dialog->GetCurrentPresetRow();
    ASSERT_NE(row, nullptr);
    const std::unique_ptr<QListWidgetItem> item(
        Zelmar::PresetItemCreator().CreatePresetItem(Zelmar::FileListTest::Mp4Preset(), "My MP4", 6));
    dialog->OnPresetItemChanged(item.get());
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("presetName"))->text(), QStringLiteral("My MP4"));
    // Read back from the item, so the row is compared with what the preset creator stored and not
    // with a fixed text.
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("format"))->text(), item->data(264).toString());
    EXPECT_FALSE(row->findChild<QLabel*>(QStringLiteral("presetIcon"))->pixmap(Qt::ReturnByValue).isNull());
    // A child of a hidden dialog is not visible either, so this check has a meaning only because
    // Make() showed the dialog.
    EXPECT_FALSE(row->findChild<QPushButton*>(QStringLiteral("tooltipButton"))->isVisible());
    // A list item of no preset changes nothing.
    QListWidgetItem group(QStringLiteral("A group"));
    dialog->OnPresetItemChanged(&group);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("presetName"))->text(), QStringLiteral("My MP4"));
}

// The inner block destroys the first dialog, so what the second one shows must come from the
// settings. The watched folder does not exist beforehand, and accepting the dialog creates it.
TEST_F(WatchFolderSettingsDialogTest, ChoicesAreStoredAndShownAgainNextTime)
{
    const QString watch = QDir::toNativeSeparators(root.filePath(QStringLiteral("watched folder")));
    {
        auto dialog = Make();
        EXPECT_EQ(Find<QDialogButtonBox>(*dialog, "buttonBox")->button(QDialogButtonBox::Ok)->text(),
            QStringLiteral("Start Watching"));
        dialog->ChooseFolder(watch);
        Find<QRadioButton>(*dialog, "deleteOriginals")->click();
        Find<QCheckBox>(*dialog, "showNotificationsCheck")->click();
        Ok(*dialog);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->confirmations, 1);
    }
    // The fallback values here differ from the expected ones, so a key that was not stored fails
    // the check instead of passing by default.
    EXPECT_EQ(settings->GetString(Settings::watchFolderDirectory, ""), watch.toStdString());
    EXPECT_FALSE(settings->GetBool(Settings::watchFolderMoveOriginals, true));
    EXPECT_FALSE(settings->GetBool(Settings::watchFolderShowTrayMessages, true));
    EXPECT_TRUE(QFileInfo(watch).isDir());

    auto again = Make();
    EXPECT_EQ(again->GetFolderBox()->currentText(), watch);
    EXPECT_TRUE(Find<QRadioButton>(*again, "deleteOriginals")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(*again, "showNotificationsCheck")->isChecked());
    Ok(*again);
    // The counter belongs to the new dialog and starts at zero, so the confirmation of the first
    // one is not in it.
    EXPECT_EQ(again->confirmations, 0) << "the first-start notice comes once";
}

// A first set-up keeps the originals (moved to "Original files"), and the folder is chosen, not
// typed: the box takes no text and says how to choose.
TEST_F(WatchFolderSettingsDialogTest, AFirstSetUpMovesOriginalsAndTheFolderIsChosenNotTyped)
{
    auto dialog = Make();
    EXPECT_TRUE(Find<QRadioButton>(*dialog, "moveOriginals")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(*dialog, "deleteOriginals")->isChecked());
    QComboBox* box = dialog->GetFolderBox();
    EXPECT_FALSE(box->isEditable());
    EXPECT_FALSE(box->toolTip().contains(QLatin1String("enter"), Qt::CaseInsensitive));
    EXPECT_TRUE(box->toolTip().contains(QLatin1String("Choose"))) << box->toolTip().toStdString();
    const QString watch = QDir::toNativeSeparators(root.filePath(QStringLiteral("w")));
    dialog->ChooseFolder(watch);
    EXPECT_EQ(box->currentText(), watch);
    Ok(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(settings->GetBool(Settings::watchFolderMoveOriginals, false));

    Engine engine(std::make_shared<InMemorySettingsManager>(), root.filePath(QStringLiteral("Log.txt")), TestMutex());
    engine.LoadSettings();
    EXPECT_TRUE(engine.GetMoveOriginals()) << "with nothing stored, originals are moved, not deleted";
}

// The first Ok has no folder and stops before the notice is asked, as the zero count shows. The
// second has a folder, reaches the notice and is refused. Both leave the dialog open.
TEST_F(WatchFolderSettingsDialogTest, WithoutAFolderOrWhenTheNoticeIsRefusedNothingIsStored)
{
    auto dialog = Make();
    dialog->ChooseFolder(QString());
    Ok(*dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->confirmations, 0);
    dialog->ChooseFolder(root.filePath(QStringLiteral("w")));
    dialog->confirm = false;
    Ok(*dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(settings->Contains(Settings::watchFolderDirectory));
}

TEST_F(WatchFolderSettingsDialogTest, AnInvalidFolderIsReportedAndTheDialogStays)
{
    auto dialog = Make();
    dialog->ChooseFolder(QStringLiteral("relative/folder"));
    Ok(*dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->errors.size(), 1);
    EXPECT_FALSE(settings->Contains(Settings::watchFolderDirectory));
}

TEST_F(WatchFolderSettingsDialogTest, CancelPutsNotificationsAndAutoStartBack)
{
    // Stored beforehand, so that Cancel has a known value to return to after the click has changed
    // it to false.
    settings->SetBool(Settings::watchFolderShowTrayMessages, true);
    auto dialog = Make();
    Find<QCheckBox>(*dialog, "showNotificationsCheck")->click();
    EXPECT_FALSE(settings->GetBool(Settings::watchFolderShowTrayMessages, true)) << "stored at once";
    Find<QCheckBox>(*dialog, "autoStartCheck")->setChecked(true);
    Cancel(*dialog);
    EXPECT_TRUE(settings->GetBool(Settings::watchFolderShowTrayMessages, false));
    EXPECT_FALSE(QFile::exists(AutoStartFile()));
}

TEST_F(WatchFolderSettingsDialogTest, AutoStartRegistersTheWatchFolderKeyAndIsRemovedAgain)
{
    {
        auto dialog = Make();
        dialog->ChooseFolder(root.filePath(QStringLiteral("w")));
        Find<QCheckBox>(*dialog, "autoStartCheck")->setChecked(true);
        Ok(*dialog);
    }
    QFile entry(AutoStartFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("Exec=\"")));
    EXPECT_TRUE(text.contains(QLatin1String("\"--watch-folder\"")));
    // Closed before the second dialog removes the file, as some systems refuse to delete a file
    // that is open.
    entry.close();

    auto dialog = Make();
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "autoStartCheck")->isChecked());
    Find<QCheckBox>(*dialog, "autoStartCheck")->setChecked(false);
    Ok(*dialog);
    EXPECT_FALSE(QFile::exists(AutoStartFile()));
}

TEST_F(WatchFolderSettingsDialogTest, ViewLogCountsNewEntriesUntilTheLogIsOpened)
{
    // Declared before the dialog and so destroyed after it, which keeps the pointer given to
    // Initialize() valid for the dialog's whole life.
    Engine engine(settings, root.filePath(QStringLiteral("Log.txt")), TestMutex());
    auto dialog = Make();
    dialog->Initialize(&engine, nullptr);
    int shown = 0;
    QObject::connect(dialog.get(), &WatchFolderSettingsDialog::ShowLog, [&] { ++shown; });
    for (int i = 0; i < 3; ++i) {
        engine.WriteLog(QStringLiteral("line"), QStringLiteral("Info"));
    }
    QPushButton* viewLog = Find<QPushButton>(*dialog, "viewLog");
    // The three lines written since Initialize() give the (3); the click opens the log and takes
    // the number away.
    EXPECT_EQ(viewLog->text(), QStringLiteral("View Log (3)"));
    viewLog->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(viewLog->text(), QStringLiteral("View Log"));
}

} // namespace

namespace {

struct ExecQuoteCase {
    const char* argument;
    const char* quoted; // as written after "Exec=" in the desktop file
};

class WatchFolderAutoStartQuoteTest : public ::testing::TestWithParam<ExecQuoteCase> { };

// The desktop file is read by the session's launcher: a path must stay one argument and never
// expand a variable, run a command or become a field code.
TEST_P(WatchFolderAutoStartQuoteTest, AnExecutablePathStaysOneLiteralArgument)
{
    EXPECT_EQ(Zelmar::WatchFolder::WatchFolderAutoStart::QuoteExecArgument(QString::fromUtf8(GetParam().argument))
                  .toStdString(),
        GetParam().quoted);
}

// Two layers of escaping meet here. Quoting puts a backslash before a dollar sign, back quote,
// double quote or backslash, and the desktop file's string rule then doubles each backslash. A
// dollar sign thus has two in front of it in the file, and a single backslash becomes four; the
// C++ literals show them doubled once more. A percent sign is doubled, since %u would be a field
// code.
INSTANTIATE_TEST_SUITE_P(Arguments, WatchFolderAutoStartQuoteTest,
    ::testing::Values(ExecQuoteCase { "/opt/Media Ostrel/bin", "\"/opt/Media Ostrel/bin\"" },
        ExecQuoteCase { "/x/$HOME/`id`", "\"/x/\\\\$HOME/\\\\`id\\\\`\"" },
        ExecQuoteCase { "/x/\"q\"", "\"/x/\\\\\"q\\\\\"\"" }, ExecQuoteCase { "/x/100%u", "\"/x/100%%u\"" },
        ExecQuoteCase { "C:\\dir", "\"C:\\\\\\\\dir\"" }));

} // namespace
