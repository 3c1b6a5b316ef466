/*
 * Drives a real main window, with its mediators and transcoding core, from adding files through
 * analysis and presets to finished, paused, stopped or failed batches. The shared fixture records
 * the batch signals, and the tests read progress from three places: the core's status, the
 * window's widgets and the files in the output folder. These change on different turns of the
 * event loop, so the tests wait with PumpUntil until the one they need has changed. A conversion
 * needs its files analysed and the Convert button enabled before the click. Questions asked by
 * modal dialogs are answered from zero timers queued before the dialog opens.
 */
#include "MainWindow/MainForm.h"

#include "AnsweringForm.h"
#include "Dialogs/FileInfoDialog.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/MediaFileListRoles.h"
#include "FileListTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "MediatorTestSupport.h"
#include "Mediators/DestinationDirectoryMediator.h"
#include "Mediators/Mediator.h"
#include "Mediators/TranscoderMediator.h"
#include "Presets/PresetsWidget.h"
#include "base/PropertyTree/Property.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/FileMediaFixture.h"
#include "support/MediaProbe.h"

#include "Tutorials/HelpSystem/HintPlacement.h"
#include "Tutorials/HelpSystem/OnboardingTooltips.h"
#include "support/InMemorySettingsManager.h"
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Zelmar;
using namespace Zelmar::FileListTest;

using Zelmar::MainWindowTest::AnsweringForm;

namespace {

using Zelmar::Test::Fixture;

// ---- the window with its mediators -------------------------------------------------------------

class MainWindowConversionTest : public MediatorTest::WindowWithMediatorsTest<AnsweringForm> {
protected:
    void SetUp() override
    {
        WindowWithMediatorsTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so it has to
        // be looked for here, or the connections below would be made on a fixture that is half
        // built.
        ASSERT_FALSE(HasFatalFailure());
        // Each finished batch adds one entry. An empty vector therefore means "not finished yet",
        // which a plain bool could not tell from "finished with a failure".
        QObject::connect(&form, &MainForm::AllTranscodingCompleted,
            [this](bool success, const PathList&) { completions.push_back(success); });
        QObject::connect(&form, &MainForm::AllTranscodingAborted, [this](const PathList&) { ++aborts; });
        form.resize(1000, 700);
    }
    bool Analysed() const
    {
        // The item count comes first because an empty list has no unready items either, and a wait
        // started right after AddFiles could end before anything was listed. A file whose analysis
        // failed does not hold this back: it is no longer counted as not ready.
        return core.GetItemCount() > 0 && core.GetNotReadyItems().empty() && !(core.GetStatus() & MainForm::StatusBusy);
    }
    // Gives bare names of the files directly in the output folder, so a caller has to join a name
    // with output.path() before opening it. The folder is read again on each call.
    QStringList Outputs() const { return QDir(output.path()).entryList(QDir::Files); }
    // A clip that probes well and is spoilt afterwards, as a file broken on disk would be.
    QString SpoilAfterAnalysis(const QString& path)
    {
        // Truncating drops the old content, and 65536 computed bytes take its place. The
        // multiplier is odd, so the low byte runs through all 256 values before it repeats: 0x00,
        // 0xef, 0xde and so on. The bytes are the same in every run, and the largest product,
        // 65535 * 7919, still fits a 32-bit int. The stream is flushed and closed when the
        // function returns.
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
        // Besides making the clip, this changes the current preset. In form.AddFiles({ Long() })
        // the argument is evaluated first, so the slow preset is already current when the file is
        // added.
        Zelmar::Test::VideoSpec spec;
        spec.seconds = 10;
        spec.fileName = "long.mp4";
        const Conf::IPresetPtr slow = conversion->GetPresetStorage()->GetPreset("mp4_h264_2160p");
        // The function returns a value, so a fatal ASSERT would not compile here; EXPECT records
        // the failure and goes on.
        EXPECT_NE(slow, nullptr);
        conversion->SetCurrentPreset(slow);
        return QString::fromStdString(Fixture().Make(spec));
    }
    void StartAndWaitForConverting()
    {
        // A click on a disabled button does nothing, so the wait for the enabled Convert button
        // has to come before it. The assertions here return from this helper alone: a caller that
        // must not go on after a failure wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
        ui.start->click();
        ASSERT_TRUE(PumpUntil([&] { return ui.bottomPanel->currentWidget() == ui.stopPage; }, 20000));
        // The stop page can be up before the first file is being converted. Waiting for the item
        // itself makes sure that a pause, stop or quit that follows meets a running conversion. It
        // looks at row 0, which suits tests that add a single file.
        ASSERT_TRUE(PumpUntil(
            [&] {
                const auto item = core.GetItemByIndex(0);
                return item && item->GetStatus() == DataItemStatusConverting;
            },
            20000));
    }

    // Kept apart from the output folder, so that sources placed here are not counted by Outputs().
    QTemporaryDir input;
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
    // The random bytes end in an error status rather than staying unready, so this wait finishes
    // although one of the two files can't be used.
    ASSERT_TRUE(PumpUntil([&] { return Analysed(); }, 20000));
    Pump();
    EXPECT_EQ(ui.filePanel->currentWidget(), ui.nonemptyPage);
    EXPECT_EQ(List()->index(0).data(StatusRole).toInt(), DataItemStatusReady);
    // Either error status is accepted for the random bytes; the number is printed if it is neither
    // of them.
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
    // Gives an early addition the chance to happen. Without this turn of the loop the zero below
    // would also hold for a window that had merely posted the work.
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
    // The test ruins this file later, so it works on a copy; the clip from the fixture is used by
    // other tests too.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), spoilt));
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle)), spoilt });
    ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
    // Has to follow the analysis. Spoilt any earlier, the file would be turned down while it is
    // probed and would not reach the conversion, whose failure is what this test is about.
    SpoilAfterAnalysis(spoilt);

    ui.start->click();
    // A short batch may be over before the loop is seen with the stop page up, so a completion
    // already recorded ends this wait as well.
    ASSERT_TRUE(PumpUntil([&] { return ui.bottomPanel->currentWidget() == ui.stopPage || !completions.empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 120000));
    ASSERT_TRUE(PumpUntil([&] { return ui.bottomPanel->currentWidget() == ui.startPage; }));
    // Comparing the whole vector checks two things: the batch reported its end exactly once, and
    // one failed file out of three makes the whole batch unsuccessful. The progress bar still has
    // to reach 100.
    EXPECT_EQ(completions, std::vector<bool> { false });
    EXPECT_TRUE(PumpUntil([&] { return ui.progressBar->value() == 100; })) << ui.progressBar->value();
    EXPECT_FALSE(form.GetRemainingTimeTimer().isActive());
    EXPECT_EQ(List()->index(0).data(StatusRole).toInt(), DataItemStatusConverted);
    EXPECT_EQ(List()->index(1).data(StatusRole).toInt(), DataItemStatusConverted);
    EXPECT_EQ(List()->index(2).data(StatusRole).toInt(), DataItemStatusFailed);
    const QStringList outputs = Outputs();
    // Three files went in and two come out: the failed one must not leave a partial file behind.
    ASSERT_EQ(outputs.size(), 2) << outputs.join(QLatin1Char(',')).toStdString();
    for (const QString& name : outputs) {
        const Zelmar::Test::ProbedFile probed
            = Zelmar::Test::MediaProbe::Probe(QDir(output.path()).filePath(name).toStdString());
        ASSERT_TRUE(probed.opened) << probed.error;
        ASSERT_FALSE(probed.streams.empty());
        EXPECT_EQ(probed.streams[0].type, "video");
        // A file with headers and hardly any content could still open and list a video stream; the
        // length rules that out.
        EXPECT_GT(probed.seconds, 0.5);
    }
}

TEST_F(MainWindowConversionTest, ConvertingAgainNeverWritesOverTheFirstOutputs)
{
    form.show();
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
    for (int run = 0; run < 2; ++run) {
        // Without this the second run's wait would be met at once by the first run's entry.
        completions.clear();
        ui.start->click();
        ASSERT_TRUE(PumpUntil([&] { return !completions.empty(); }, 60000));
        // Completion can be reported before the window enables Convert again, and a click in
        // between would be lost, leaving the next run waiting for a batch that was not started.
        ASSERT_TRUE(PumpUntil([&] { return ui.start->isEnabled(); }, 20000));
    }
    // Both runs use the same source and preset and would ask for the same output name, so two
    // files mean that the second run chose another one.
    EXPECT_EQ(Outputs().size(), 2) << Outputs().join(QLatin1Char(',')).toStdString();
    for (const QString& name : Outputs()) {
        EXPECT_NE(
            QDir(output.path()).filePath(name), QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)));
    }
}

TEST_F(MainWindowConversionTest, ConvertingIntoTheSourcesFolderNeverTouchesTheSource)
{
    form.show();
    // The source is put into the output folder itself, so that the converted file has to find a
    // free name beside it. Outputs() then counts both, which is why two files are expected at the
    // end for one conversion.
    const QString source = QDir(output.path()).filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)), source));
    // Reads the whole source before the batch. If it can't be opened the result is empty, and the
    // comparison at the end fails against the real content instead of passing unnoticed.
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
    // Pausing takes effect in the core after the click has returned, so the status bit is waited
    // for; the window's buttons follow later still and are waited for on their own.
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
    // One question in all: pausing and resuming asked nothing, and the declined stop asked once.
    EXPECT_EQ(form.questions.size(), 1);
    EXPECT_TRUE(core.GetStatus() & MainForm::StatusConverting);

    form.answer = QMessageBox::Yes;
    ui.stop->click();
    // The three waits follow the way the news travels: the core leaves the converting state, the
    // window goes back to its start page, and one more turn handles what is still queued. The
    // folder is looked at after that, since a partial file may exist while the stop is under way.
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
    // close() returns false when the window refuses the close event, which is how a declined quit
    // shows itself.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.closeQuestions, 0) << "declined before the close question";
    EXPECT_TRUE(core.GetStatus() & MainForm::StatusConverting);

    form.answer = QMessageBox::Yes;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    // One question for each of the two attempts: a declined quit is not remembered, and the next
    // close asks again.
    EXPECT_EQ(form.questions.size(), 2);
    ASSERT_TRUE(PumpUntil([&] { return !(core.GetStatus() & MainForm::StatusConverting); }, 30000));
    // The mediator is destroyed before the folder is read, so the check also covers whatever its
    // teardown leaves there.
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
    // Nothing in the test clicks a row; the selection has to come from adding files to an empty
    // list.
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
    // visualItemRect is in viewport coordinates, and a tile scrolled out of view lies outside the
    // viewport, where a click would miss it. The click goes to the viewport because that is the
    // widget through which an item view receives the mouse.
    tiles->scrollToItem(mp3);
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, tiles->visualItemRect(mp3).center());
    ASSERT_NE(conversion->GetCurrentPreset(), nullptr);
    EXPECT_EQ(conversion->GetCurrentPreset()->GetId(), "mp3_320");
    EXPECT_EQ(ui.presetNameLabel->text(), mp3->data(PresetsWidget::PresetNameRole).toString());
    // The panel and the mediator have the new preset right after the click, but the core's item
    // gets it later, so this is waited for while the checks above are not.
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
    // A group tile carries a group tag instead of a preset id, so it is looked up by another role
    // than the rows of the popup it opens.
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
    // Exactly one stream means that the clip's video was dropped, not merely that audio was added
    // beside it.
    ASSERT_EQ(probed.streams.size(), 1u);
    EXPECT_EQ(probed.streams[0].type, "audio");
    EXPECT_EQ(probed.streams[0].codec, "mp3");
    // Looked at after the conversion, since it is the use of the preset that moves it to the
    // front.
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
    // Queued before the click further down because that click runs the dialog's own event loop and
    // returns once the dialog is closed. The timer fires inside that loop, when the dialog is the
    // active modal widget. For the same reason the lambda may hold local variables by reference.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Chooses by the data behind an entry rather than by its visible text. findData gives -1
        // for a value that is not offered, and the message then names the box and the value. A
        // failed assertion leaves this inner lambda alone, and the steps after it still run.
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
        // If Save refuses the input the dialog stays open, and the click that opened it would not
        // return. Rejecting it lets the test go on and fail at its checks instead of hanging.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    panel->findChild<QPushButton*>(QStringLiteral("newPresetButton"))->click();
    // Stays false when the timer found no modal dialog, which tells a dialog that did not open
    // from a preset that was not saved.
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
    // rfind with position 0 tests for a prefix, so a longer name such as "matroska,webm" passes
    // too.
    EXPECT_EQ(probed.formatName.rfind("matroska", 0), 0u) << probed.formatName;
    const auto video = probed.FirstOf("video");
    const auto audio = probed.FirstOf("audio");
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codec, "h264");
    EXPECT_LE(video->width, 640);
    EXPECT_LE(video->height, 360);
    // The size chosen in the dialog is a box to fit into, so one side has to reach its limit while
    // the other may stay below. A 16:9 source fills it as 640 x 360; a 4:3 source would give 480 x
    // 360 and pass by its height.
    EXPECT_TRUE(video->width == 640 || video->height == 360) << video->width << "x" << video->height;
    EXPECT_EQ(audio->codec, "mp3");
    EXPECT_EQ(audio->sampleRate, 22050);
    EXPECT_EQ(audio->channels, 1);
}

// "Customize" under the list starts the custom preset dialog from the preset chosen last.
TEST_F(MainWindowConversionTest, CustomizeStartsTheCustomPresetDialogFromTheChosenPreset)
{
    form.show();
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
    PresetsWidget* panel = form.GetPresetsPanel();
    QListWidget* popular = panel->GetListWidget(PresetsWidget::PopularTab);
    QListWidgetItem* webm
        = PresetsWidget::FindItem(popular, QStringLiteral("webm_vp9_1080p"), PresetsWidget::PresetIdRole);
    ASSERT_NE(webm, nullptr);
    popular->scrollToItem(webm);
    QTest::mouseClick(popular->viewport(), Qt::LeftButton, {}, popular->visualItemRect(webm).center());
    ASSERT_EQ(conversion->GetCurrentPreset()->GetId(), "webm_vp9_1080p");
    ASSERT_TRUE(ui.presetSettingsButton->isVisible());

    // The dialog's values are copied here while it is open and compared after it has closed. If
    // the timer's lambda returns early, operator[] below yields empty strings and the comparisons
    // fail.
    std::map<std::string, QString> shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("customPresetDialog"));
        for (const char* combo : { "containerCombo", "videoCodecCombo", "audioCodecCombo" }) {
            shown[combo] = dialog->findChild<QComboBox*>(QLatin1String(combo))->currentData().toString();
        }
        // The data behind this box are sizes, and a QVariant holding a QSize gives an empty
        // string, so the visible text is kept instead.
        shown["frameSizeCombo"] = dialog->findChild<QComboBox*>(QStringLiteral("frameSizeCombo"))->currentText();
        dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(QStringLiteral("My WebM"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    ui.presetSettingsButton->click();
    EXPECT_EQ(shown["containerCombo"], QStringLiteral("webm"));
    EXPECT_EQ(shown["videoCodecCombo"], QStringLiteral("libvpx-vp9"));
    EXPECT_EQ(shown["audioCodecCombo"], QStringLiteral("libopus"));
    EXPECT_EQ(shown["frameSizeCombo"], QStringLiteral("1920 x 1080")) << "the preset fits into Full HD";
    ASSERT_NE(conversion->GetCurrentPreset(), nullptr);
    EXPECT_TRUE(conversion->GetCurrentPreset()->IsUserPreset());
    // The new preset remembers which one it was made from, although it has its own name and counts
    // as the user's.
    EXPECT_EQ(conversion->GetCurrentPreset()->GetParentId(), "webm_vp9_1080p");
    const Core::Property& made = conversion->GetCurrentPreset()->GetStreamProperty(0);
    EXPECT_EQ(made.ChildByPath("$$VIDEO_RESIZE$$/$$RESIZE$$/width").GetInt64(), 1920);
    EXPECT_EQ(made.ChildByPath("$$VIDEO_RESIZE$$/$$RESIZE$$/height").GetInt64(), 1080);
    EXPECT_EQ(core.GetItemByIndex(0)->GetPreset()->GetName(), "My WebM") << "the list converts to the new preset";
}

// Through the accessibility bus alone: the Press action of a tile chooses its preset, that of a
// group tile opens the group, and that of the group's row chooses the row's preset.
TEST_F(MainWindowConversionTest, ThePressActionOfATileChoosesItsPresetAsAClickDoes)
{
    form.show();
    PresetsWidget* panel = form.GetPresetsPanel();
    // Finds the row whose data matches the id and performs its Press action, with no mouse event
    // involved. It takes accessible child i to be row i of the model. It returns false when the
    // view has no accessible interface or no row matches, so callers assert on the result.
    const auto press = [](QAbstractItemView* view, const QString& id, int role) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
        const auto* model = view->model();
        for (int i = 0; list && i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            if (model->index(i, 0).data(role).toString() == id) {
                EXPECT_FALSE(item->text(QAccessible::Name).isEmpty());
                EXPECT_EQ(item->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(press(panel->GetListWidget(PresetsWidget::PopularTab), QStringLiteral("webm_vp9_1080p"),
        PresetsWidget::PresetIdRole));
    ASSERT_NE(conversion->GetCurrentPreset(), nullptr);
    EXPECT_EQ(conversion->GetCurrentPreset()->GetId(), "webm_vp9_1080p");
    EXPECT_EQ(ui.presetNameLabel->text(), panel->GetCurrentItem()->data(PresetsWidget::PresetNameRole).toString());

    panel->SetCurrentTab(PresetsWidget::AudioTab);
    ASSERT_TRUE(press(
        panel->GetListWidget(PresetsWidget::AudioTab), QStringLiteral("format_mp3"), PresetsWidget::GroupTagRole));
    QListWidget* popup = panel->GetGroupList();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_TRUE(press(popup, QStringLiteral("mp3_128"), PresetsWidget::PresetIdRole));
    EXPECT_EQ(conversion->GetCurrentPreset()->GetId(), "mp3_128");
    EXPECT_FALSE(popup->isVisible());
}

// A new user's first start: the drop field's tooltip, then the preset browser's once a file is
// listed, then Convert's once a format is chosen, each clear of what it points at and of the
// list's output size; and none again in the next run.
TEST_F(MainWindowConversionTest, TheFirstRunTooltipsLeadANewUserOnceThroughAddChooseAndConvert)
{
    // Shared by both windows of this test: what the first one stores about the tooltips is what
    // the second one finds, as settings kept between two runs would be.
    auto memory = std::make_shared<InMemorySettingsManager>();
    form.SetSettingsManager(memory);
    form.show();
    HelpSystem::MainWindowTooltipPresenter* tooltips = form.GetMainWindowTooltipPresenter();
    ASSERT_NE(tooltips, nullptr);
    using Presenter = HelpSystem::MainWindowTooltipPresenter;
    // The result is left unchecked on purpose: the assertion that follows repeats the condition
    // and prints the stored step, with -1 standing for no step stored.
    PumpUntil([&] { return tooltips->IsShown(Presenter::AddFiles); }, 2000);
    ASSERT_TRUE(tooltips->IsShown(Presenter::AddFiles))
        << memory->GetInt(HelpSystem::UseCases::TooltipInteractor::StepKey, -1);
    // The bubble may overlap neither the area the tooltip points at, nor the given widget, nor any
    // of the figures the window reports, each compared as a global rectangle. The type is printed
    // to tell which tooltip was in the way.
    const auto clear = [&](int type, QWidget* target) {
        const QRect bubble = HelpSystem::GlobalRect(tooltips->GetTooltip(type));
        EXPECT_FALSE(bubble.intersects(tooltips->GetFocus(type))) << type;
        EXPECT_FALSE(bubble.intersects(HelpSystem::GlobalRect(target))) << type;
        for (const QRect& figure : HelpSystem::MainWindowFiguresRects(&form, tooltips->GetTooltip(type))) {
            EXPECT_FALSE(bubble.intersects(figure)) << type;
        }
    };
    clear(Presenter::AddFiles, form.findChild<QWidget*>(QStringLiteral("dragAndDropAreaIcon")));

    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)) });
    // Checked without turning the loop, so the first tooltip has to go during AddFiles itself. The
    // next one is waited for, as it needs the file to be listed.
    EXPECT_FALSE(tooltips->IsShown(Presenter::AddFiles));
    ASSERT_TRUE(PumpUntil([&] { return tooltips->IsShown(Presenter::ChooseFormat); }, 20000));
    clear(Presenter::ChooseFormat, ui.presetsPanel);

    PresetsWidget* panel = form.GetPresetsPanel();
    QListWidget* popular = panel->GetListWidget(PresetsWidget::PopularTab);
    QListWidgetItem* mkv
        = PresetsWidget::FindItem(popular, QStringLiteral("mkv_h264_1080p"), PresetsWidget::PresetIdRole);
    ASSERT_NE(mkv, nullptr);
    QTest::mouseClick(popular->viewport(), Qt::LeftButton, {}, popular->visualItemRect(mkv).center());
    // The choice reaches the list through the core's news of the changed row, which on a loaded
    // machine can come a while after the click.
    ASSERT_TRUE(PumpUntil([&] { return tooltips->IsShown(Presenter::Convert); }, 20000));
    EXPECT_FALSE(tooltips->IsShown(Presenter::ChooseFormat));
    clear(Presenter::Convert, ui.start);
    // The stored step is already 3 while the Convert tooltip is still up: it counts as done
    // without having to be closed.
    EXPECT_EQ(memory->GetInt(HelpSystem::UseCases::TooltipInteractor::StepKey, 0), 3);

    // The next run of the same user.
    TranscoderModel nextCore;
    // Has its own core and an empty list, and shares nothing but the settings with the first
    // window. Declared after the core it refers to, it is destroyed before it.
    AnsweringForm next { nextCore };
    next.SetSettingsManager(memory);
    next.show();
    // The onboarding is asked for outright, so the missing tooltips come from the stored step and
    // not from nobody having asked for them.
    next.ShowFirstOnboarding();
    for (int type : { Presenter::AddFiles, Presenter::ChooseFormat, Presenter::Convert }) {
        EXPECT_FALSE(next.GetMainWindowTooltipPresenter()->IsShown(type));
    }
}

struct SessionEndCase {
    // Becomes the last part of the test's name, where googletest accepts letters, digits and
    // underscores.
    const char* name;
    QMessageBox::StandardButton answer;
    // What OnSessionEndRequested has to return: true lets the session end, false holds it back.
    bool ends;
};

// The fixture already derives from googletest's Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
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
        // This close has to ask the close question, so the count goes from 0 after the declined
        // session end to 1 here.
        EXPECT_TRUE(form.close());
        EXPECT_EQ(form.closeQuestions, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SessionEndTest,
    ::testing::Values(
        SessionEndCase { "Yes", QMessageBox::Yes, true }, SessionEndCase { "No", QMessageBox::No, false }),
    [](const ::testing::TestParamInfo<SessionEndCase>& info) { return std::string(info.param.name); });

struct RemoveAllCase {
    const char* name;
    QMessageBox::StandardButton answer;
    // Two files are added, so a confirmed removal leaves 0 rows and a declined one leaves both.
    int rowsAfter;
};

class RemoveAllTest : public MainWindowConversionTest, public ::testing::WithParamInterface<RemoveAllCase> { };

TEST_P(RemoveAllTest, RemoveAllAsksFirst)
{
    form.AddFiles({ QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp4H264Aac)),
        QString::fromStdString(Fixture().Path(Zelmar::Test::Clip::Mp3)) });
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 2; }));
    QString asked;
    // This question is a real modal message box, not one answered through form.answer. Triggering
    // the action blocks until the box is closed, so the answer has to be queued first.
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
    // The list model and the core each keep their own count, and both have to agree after either
    // answer. The conversion to int makes the core's count comparable with the expected one.
    EXPECT_EQ(int(core.GetItemCount()), GetParam().rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Answers, RemoveAllTest,
    ::testing::Values(RemoveAllCase { "Yes", QMessageBox::Yes, 0 }, RemoveAllCase { "No", QMessageBox::No, 2 }),
    [](const ::testing::TestParamInfo<RemoveAllCase>& info) { return std::string(info.param.name); });

// A pop-up open on a control that a batch's start or end disables: disabled with it, it would
// keep the pointer and the keyboard and pass nothing on, and the window would answer no more.
struct PopupCase {
    const char* name;
    // Opened during the batch and the batch stopped, or opened before the batch starts.
    bool duringTheBatch;
    // Parameters are created before any window exists, so a case holds a function that finds its
    // pop-up in the window of the running test, not a pointer.
    std::function<QWidget*(Ui::MainFormClass&)> popup;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PopupCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const PopupCase& popup, std::ostream* out)
{
    *out << popup.name;
}

class PopupAcrossTheBatchTest : public MainWindowConversionTest, public ::testing::WithParamInterface<PopupCase> { };

TEST_P(PopupAcrossTheBatchTest, ClosesWhenItsControlIsDisabled)
{
    form.show();
    form.AddFiles({ Long() });
    QWidget* popup = nullptr;
    // Shows the pop-up with show(), which returns at once, where a menu's exec() would block the
    // test. It waits until Qt names it the active pop-up, since the checks at the end would mean
    // nothing for one that had not opened.
    auto open = [&] {
        popup = GetParam().popup(ui);
        ASSERT_NE(popup, nullptr);
        popup->move(form.geometry().center());
        popup->show();
        ASSERT_TRUE(PumpUntil([&] { return QApplication::activePopupWidget() == popup; }));
    };
    // The window shows the stop page on the core's status, and blocks its controls (enabling
    // Stop) on a later turn of the loop: the case holds once both are there.
    if (GetParam().duringTheBatch) {
        ASSERT_NO_FATAL_FAILURE(StartAndWaitForConverting());
        ASSERT_TRUE(PumpUntil([&] { return ui.stop->isEnabled(); }, 20000));
        ASSERT_NO_FATAL_FAILURE(open());
        form.answer = QMessageBox::Yes;
        // click() calls the button directly. A real mouse press would go to the open pop-up, which
        // holds the pointer, and would not reach Stop.
        ui.stop->click();
        ASSERT_TRUE(PumpUntil(
            [&] { return ui.bottomPanel->currentWidget() == ui.startPage && !ui.stop->isEnabled(); }, 30000));
    } else {
        ASSERT_TRUE(PumpUntil([&] { return Analysed() && ui.start->isEnabled(); }, 20000));
        ASSERT_NO_FATAL_FAILURE(open());
        ui.start->click();
        ASSERT_TRUE(PumpUntil(
            [&] { return ui.bottomPanel->currentWidget() == ui.stopPage && ui.stop->isEnabled(); }, 20000));
    }
    // Nothing in the test closes the pop-up, so it has to be gone because its control was
    // disabled. The check after it makes sure that no other pop-up has taken its place.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// One case for each direction: the first menu is open when the end of a batch disables its
// control, the second when the start of one does.
INSTANTIATE_TEST_SUITE_P(Popups, PopupAcrossTheBatchTest,
    ::testing::Values(PopupCase { "WhenCompleteMenu", true,
                          [](Ui::MainFormClass& ui) -> QWidget* { return ui.onFinishedConvertationMenu->menu(); } },
        PopupCase { "AddMediaMenu", false,
            [](Ui::MainFormClass& ui) -> QWidget* {
                return ui.addMediaButton->findChild<QMenu*>(QStringLiteral("m_addMediaMenu"));
            } }),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

// The row counts trace the commands: 3 files added, 4 after duplicating, 2 once the two checked
// rows are removed, and 1 after removing the selected row. Rows must start out checked, as the
// test itself only takes checks away.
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
    // Emits the header's signal directly, so this covers what the window does with the request and
    // not the header's own control.
    emit ui.itemListHeader->RemoveSelectedItems();
    ASSERT_TRUE(PumpUntil([&] { return List()->rowCount() == 2; }));
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(List()->index(row).data(CheckedRole).toBool());
    }

    // Both remaining rows are unchecked by now, so Remove can find its row through the selection
    // alone. Row 1 goes, and the title of row 0 shows that the other one was kept.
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
    // The dialog is found as a child of the window and is still open here, so the action returns
    // without waiting for it to be closed, and no timer is needed to answer it.
    auto* dialog = form.findChild<FileInfoDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const QString text = dialog->Text();
    // Fragments rather than full lines: "Duration: 00:00:0" fits any length under ten seconds,
    // such as 00:00:02, and labels that end in a space are checked without their values.
    for (const char* expected : { "Format: mov,mp4", "Duration: 00:00:0", "Codec: h264", "Frame size: ", "Codec: aac",
             "Sample rate: ", "Channels: " }) {
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    }
    dialog->close();
}
