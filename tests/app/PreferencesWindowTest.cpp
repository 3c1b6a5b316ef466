/*
 * Checks that the main window opens its preferences dialog on the right page and passes on what
 * comes of it, and that file information becomes readable text. The window is driven through menu
 * actions and signals, while a subclass replaces the modal run with a prepared answer, so a test
 * does not wait for a user. Signal spies on the window then show what it told the rest of the
 * program. The file information tests need no window: one sample record feeds both the text
 * function and the dialog.
 */
#include "Dialogs/FileInfoDialog.h"
#include "Dialogs/SettingsDialog.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Zelmar;

namespace {

// The window with the preferences answered as the test says, instead of run modally.
class AnsweredForm : public MainFormTest::QuietForm {
public:
    using QuietForm::QuietForm;
    int answer = QDialog::Rejected;
    int runs = 0;
    // Stays at -1 until the dialog is run, and is -1 again if no tab widget is found, a value no
    // page index has.
    int tabWhenRun = -1;

protected:
    int RunPreferencesDialog() override
    {
        ++runs;
        // The page is read at the moment the dialog would run, so the test sees the page the
        // window had chosen by then.
        auto* tabs = GetPreferencesDialog()->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        tabWhenRun = tabs ? tabs->currentIndex() : -1;
        return answer;
    }
};

class PreferencesWindowTest : public ::testing::Test {
protected:
    QAction* MenuEntry()
    {
        QMenu* menu = form.findChild<QMenu*>(QStringLiteral("m_settingsMenu"));
        // Qt emits this when a menu opens; emitting it by hand lets slots that prepare the menu
        // run before its actions are read.
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("actionPreferences")) {
                return action;
            }
        }
        return nullptr;
    }

    // The form is built from the core, so the core must be declared first; it is then also
    // destroyed last.
    TranscoderModel core;
    AnsweredForm form { core };
};

TEST_F(PreferencesWindowTest, SettingsMenuOpensPreferencesAndOkTellsTheMediators)
{
    QSignalSpy changed(&form, &MainForm::SettingsChanged);
    QAction* entry = MenuEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());

    form.answer = QDialog::Rejected;
    entry->trigger();
    EXPECT_EQ(form.runs, 1);
    EXPECT_EQ(form.tabWhenRun, SettingsDialog::GeneralTab);
    EXPECT_EQ(changed.count(), 0);

    form.answer = QDialog::Accepted;
    // The second run goes through the action itself, not the menu. The counters carry on: two runs
    // in total, but one signal, because the rejected run sent none.
    form.GetUi().actionPreferences->trigger();
    EXPECT_EQ(form.runs, 2);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PreferencesWindowTest, AccelerationRequestOpensTheAccelerationPage)
{
    form.answer = QDialog::Accepted;
    form.OnAccelerationSettingsRequested();
    EXPECT_EQ(form.tabWhenRun, SettingsDialog::AccelerationTab);
}

TEST_F(PreferencesWindowTest, TheDialogsOpenglRequestReachesTheWindow)
{
    QSignalSpy tracked(&form, &MainForm::NeedToTrackOpenGLChange);
    emit form.GetPreferencesDialog()->OpenglImplementationChangeRequested(true);
    ASSERT_EQ(tracked.count(), 1);
    EXPECT_TRUE(tracked.at(0).at(0).toBool());
}

TEST_F(PreferencesWindowTest, FileInformationWithoutAnItemOpensNothing)
{
    emit form.FileInfoClickedInMenu(12345);
    EXPECT_EQ(form.findChild<FileInfoDialog*>(), nullptr);
}

FileInformation Sample()
{
    FileInformation info;
    info.path = QStringLiteral("/videos/holiday.mkv");
    info.metadata.formatName = "matroska,webm";
    // In microseconds: 83.25 seconds, which the text shows as 00:01:23.250.
    info.metadata.duration = 83'250'000;
    // In bytes: 12345678 / 1048576 gives the 11.77 MiB expected in the text.
    info.metadata.fileSize = 12'345'678;
    ModelStreamInfo video;
    video.kind = ModelStreamInfo::KIND_VIDEO;
    video.codecId = "h264";
    video.width = 1280;
    video.height = 720;
    video.frameRateNum = 25;
    video.frameRateDen = 1;
    ModelStreamInfo audio;
    audio.kind = ModelStreamInfo::KIND_AUDIO;
    audio.codecId = "aac";
    audio.sampleRate = 48000;
    audio.channels = 2;
    audio.channelLayout = "stereo";
    audio.language = "eng";
    info.streams = { video, audio };
    return info;
}

TEST(FileInfoDialogTest, ShowsWhatTheAnalysisHolds)
{
    const QString text = FileInformationText(Sample());
    for (const char* line : { "File: /videos/holiday.mkv", "Format: matroska,webm", "Duration: 00:01:23.250",
             "Size: 11.77 MiB (12345678 bytes)", "Stream #1: Video", "Codec: h264", "Frame size: 1280x720",
             "Frame rate: 25.000 fps", "Stream #2: Audio", "Codec: aac", "Sample rate: 48000 Hz",
             "Channels: 2 (stereo)", "Language: eng" }) {
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    }
    // Facts the source did not give are left out rather than shown empty.
    EXPECT_FALSE(text.contains(QLatin1String("Bitrate")));
}

TEST(FileInfoDialogTest, IsReadOnlyAndCopiesItsText)
{
    FileInfoDialog dialog(Sample(), nullptr);
    auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("fileInfoText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    // Clearing first means that matching text left by something else cannot satisfy the comparison
    // below.
    QApplication::clipboard()->clear();
    dialog.findChild<QPushButton*>(QStringLiteral("copyButton"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), dialog.Text());
    EXPECT_TRUE(dialog.Text().startsWith(QLatin1String("File: /videos/holiday.mkv")));
}

} // namespace
