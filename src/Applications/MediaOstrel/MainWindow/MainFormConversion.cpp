/*
 * Drives the main window through a batch conversion, from the click on CONVERT to the notice at
 * its end. The click handlers convert nothing themselves: they adjust the buttons and emit
 * signals. The result comes back as status flags in OnTranscoderModelStatusChanged, which stores
 * StatusConverting in m_interfaceBlocked and then lets UpdateConversionWidgets and
 * UpdateConversionActions work out what is enabled from that field and the model's status. The
 * field must be set before either of them runs. Progress arrives on its own path and is kept in
 * m_progress, from which the remaining time is shown.
 */
#include "MainWindow/MainForm.h"
#include "MainWindow/MainFormInternal.h"
#include "Tutorials/HelpSystem/OnboardingTooltips.h"

#include "Dialogs/SettingsDialog.h"
#include "FileList/FilePreloadingController.h"
#include "FileList/ItemListHeader.h"
#include "MainWindow/DragDropListView.h"
#include "MainWindow/MainFormSignals.h"
#include "MainWindow/MainFormWebServices.h"
#include "Presets/MinimizePanelButton.h"
#include "Presets/PresetsWidget.h"
#include "Statistics/MainWindowStatistics.h"
#include "Tutorials/IntroTutorialPanel.h"
#include "Utils/ToolTipWidget.h"
#include "media/OstrelCore/DataItem.h"
#include "ui_MainForm.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILifetimeManager.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/StringConv/StringConv.h"
#include "components/Gui/DragAndDropArea.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui/GuiToolkit/AddDestinationButton.h"
#include "ui/GuiToolkit/IconButton.h"
#include "ui/GuiToolkit/RoundWidgetCorners.h"
#include "ui/QtControls/StandardDialogs.h"
#include "ui/QtUtil/TimeFormatting.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QListWidgetItem>

#include <algorithm>
#include <stdexcept>

namespace Zelmar {

using namespace MainFormInternal;

namespace {

// A pop-up (a button's menu, the presets' group list) is disabled with the control it belongs
// to. One still open then keeps the pointer and the keyboard and passes nothing on, neither to
// itself nor to the window: the program no longer answers. It closes before its control is
// disabled.
void SetControlEnabled(QWidget* control, bool enabled)
{
    if (!enabled) {
        // findChildren searches the whole tree below the control, so a pop-up owned by a button
        // deep inside a panel is found as well. Hidden ones hold no input and are passed over.
        for (QWidget* child : control->findChildren<QWidget*>()) {
            if (child->isVisible() && child->windowType() == Qt::Popup) {
                child->close();
            }
        }
    }
    control->setEnabled(enabled);
}

} // namespace

// Declining the upload question leaves before anything has changed. After it the controls are
// reset ahead of the signal, because directly connected slots run inside the emit and may already
// report progress or a new status.
void MainForm::OnConvertStartClicked()
{
    if (!MainFormWebServices::ConfirmUploadsBeforeConvert(
            m_shareWidgets, GetWhenCompleteMode(), m_settings.get(), this)) {
        return;
    }
    ResetRunControls();
    // The background hint is considered anew for every batch.
    m_backgroundTooltipTimer.start();
    emit ConvertStartClicked();
    // What the user did in the window before this batch is reported with it.
    Ostrel::MainWindowStatistics::GetInstance().SendAndReset();
    if (!BoolSetting(Settings::isWasStartedConvert, Settings::isWasStartedConvertDefault)) {
        SetBoolSetting(Settings::isWasStartedConvert, true);
    }
}

void MainForm::OnConvertStopClicked()
{
    m_backgroundTooltipTimer.stop();
    // Yes goes on to stop this batch only. The button labelled Always Yes also goes on, but first
    // clears the setting, so the question is not asked next time. Other answers, such as closing
    // the box, count as No and leave the batch running.
    if (BoolSetting(Settings::confirmTrancodingCancel, Settings::confirmTrancodingCancelDefault)) {
        const QMessageBox::StandardButton answer = Ask(tr("Are you sure you want to cancel conversion?"),
            QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, tr("&Always Yes"));
        if (answer == QMessageBox::YesToAll) {
            SetBoolSetting(Settings::confirmTrancodingCancel, false);
        } else if (answer != QMessageBox::Yes) {
            return;
        }
    }
    emit ConvertStopClicked();
    // Stopping may take a while, so the buttons refuse a second click and show the wait cursor.
    // ResetRunControls restores both the state and the cursor for the next run.
    for (QWidget* button : std::initializer_list<QWidget*> { m_ui->stop, m_ui->pause, m_ui->resume }) {
        button->setEnabled(false);
        button->setCursor(Qt::WaitCursor);
    }
}

void MainForm::OnConvertPauseClicked()
{
    m_ui->pause->hide();
    m_ui->resume->show();
    emit ConvertPauseClicked();
}

void MainForm::OnConvertResumeClicked()
{
    m_ui->resume->hide();
    m_ui->pause->show();
    emit ConvertResumeClicked();
}

// Brings the window in line with the model's flags. It may be called repeatedly with the same
// flags, so work that belongs to the end of a batch compares the old and new blocked state instead
// of looking at the flags alone.
void MainForm::OnTranscoderModelStatusChanged(unsigned int flags)
{
    // The presets panel opens by itself at most once: when the first items arrive while it is
    // minimized. If it is found open before that, this counts as the one time, and a panel
    // minimized later is left alone.
    if (!m_minimizePanelButton->IsExpandedOnce()) {
        if ((flags & StatusHasItems) && m_minimizePanelButton->isMinimized()) {
            m_minimizePanelButton->setIsMinimized(false);
            m_minimizePanelButton->SetExpandedOnce();
        } else if (!m_minimizePanelButton->isMinimized()) {
            m_minimizePanelButton->SetExpandedOnce();
        }
    }
    const bool wasBlocked = m_interfaceBlocked;
    m_interfaceBlocked = flags & StatusConverting;
    UpdateConversionWidgets();
    UpdateConversionActions();
    if (m_mainWindowTooltipPresenter && (flags & StatusConverting)) {
        // A batch runs: the first-run tooltips' moment has gone.
        m_mainWindowTooltipPresenter->HideAll();
    } else if (m_tooltipInteractor && (flags & StatusHasItems)
        && m_tooltipInteractor->GetStep() <= HelpSystem::MainWindowTooltipPresenter::ChooseFormat
        && !m_model.GetValidCheckedItems().empty()) {
        m_tooltipInteractor->ShowChooseFormatOnboardingTooltip();
    }
    if (flags & StatusConverting) {
        // The selection model is null while the view has no model.
        if (QItemSelectionModel* selection = m_ui->files->selectionModel()) {
            selection->clear();
        }
    }
    // Sent after the window's own widgets and actions are settled, so listeners find them in the
    // new state.
    emit BlockInterfaceSignal(m_interfaceBlocked);
    UpdateTaskbar();
    if (!(flags & StatusConverting)) {
        // A hint about the running batch must not come after it, nor stay over CONVERT.
        m_backgroundTooltipTimer.stop();
        if (m_backgroundModeTooltip) {
            m_backgroundModeTooltip->hide();
        }
    } else if (m_joinTooltip) {
        // Merging is chosen before a batch, not while it runs.
        m_joinTooltip->hide();
    }
    setCursor((flags & StatusBusy) ? Qt::BusyCursor : Qt::ArrowCursor);
    m_ui->presetsPanel->SelectCurrentPreset();
    // True only on the change from running to idle; a status change outside a batch does not touch
    // the waiting files.
    if (wasBlocked && !m_interfaceBlocked && !m_filesAfterBatch.isEmpty()) {
        // What arrived during the batch is added once it is over, on the next turn of the loop so
        // the batch's own end is handled first.
        QTimer::singleShot(0, this, [this] {
            // Another batch may have begun before this turn of the loop. The files then stay in
            // m_filesAfterBatch and are taken when that batch ends.
            if (m_model.GetStatus() & StatusConverting) {
                return;
            }
            QStringList waiting;
            // The member is emptied before AddFiles runs, so files put there meanwhile wait for
            // their own turn and none is added twice.
            waiting.swap(m_filesAfterBatch);
            if (!waiting.isEmpty()) {
                AddFiles(waiting);
            }
        });
    }
}

// Works from two sources: the model's status decides which pages are shown, m_interfaceBlocked
// decides what may be used. Also called when a modal dialog opens or closes, so it must not assume
// that a batch has just started or ended.
void MainForm::UpdateConversionWidgets()
{
    const unsigned status = m_model.GetStatus();
    const bool blocked = m_interfaceBlocked;
    m_ui->filePanel->setCurrentWidget((status & StatusHasItems) ? m_ui->nonemptyPage : m_ui->emptyPage);
    SetControlEnabled(m_ui->presetsPanel, !blocked);
    m_ui->bottomPanel->setCurrentWidget((status & StatusConverting) ? m_ui->stopPage : m_ui->startPage);
    m_ui->presetIconLabel->setVisible(!blocked);
    m_ui->start->setEnabled((status & StatusCanConvert) && !blocked && !(status & StatusBusy) && !m_windowBlocked);
    if (m_ui->start->isEnabled() && m_tooltipInteractor) {
        m_tooltipInteractor->OnConvertEnabled();
    }
    for (QWidget* widget :
        std::initializer_list<QWidget*> { m_ui->shareButton, m_ui->helpButton, m_ui->zelmarIdButton, m_ui->startPage,
            m_ui->addMediaButton, m_ui->settingsButton, m_ui->itemListHeader, m_minimizePanelButton }) {
        SetControlEnabled(widget, !blocked);
    }
    // The list holds a live widget per file: a thousand of them must not each be queued for
    // painting when a batch starts and ends, only the part in sight is drawn again.
    Util::SetEnabledRepaintingOnce(m_ui->files->viewport(), !blocked);
    // These two go the opposite way to the controls above: they are of use only while a batch
    // runs.
    m_ui->stop->setEnabled(blocked);
    SetControlEnabled(m_ui->onFinishedConvertationMenu, blocked);
}

// Menu actions keep working through their shortcuts even when no widget for them is in sight, so
// each is switched here in its own right, with m_windowBlocked turning them all off under a modal
// dialog.
void MainForm::UpdateConversionActions()
{
    const unsigned status = m_model.GetStatus();
    const bool blocked = m_interfaceBlocked;
    const bool window = m_windowBlocked;
    m_ui->actionConvert->setEnabled(!window && (status & StatusCanConvert) && !blocked && !(status & StatusBusy));
    for (QAction* action : { m_ui->actionAdd_Folder, m_ui->actionAdd_Video, m_ui->actionAdd_Audio,
             m_ui->actionAdd_Image, m_ui->actionAdd_DVD }) {
        action->setEnabled(!window && !blocked);
    }
    m_ui->actionRemove->setEnabled(!window && !blocked && !m_outputPathEditorOpen);
    m_ui->actionRemove_All->setEnabled(!window && !blocked && !m_outputPathEditorOpen);
    m_ui->actionStop->setEnabled(!window && blocked);
    m_ui->actionPause->setEnabled(!window && blocked && !(status & StatusPaused));
}

void MainForm::SetPresetChosen()
{
    m_ui->start->setEnabled((m_model.GetStatus() & StatusCanConvert) && !m_interfaceBlocked);
}

// Items without a name under PresetNameRole are not presets, and the labels keep showing the
// previous one.
void MainForm::ShowCurrentPreset(QListWidgetItem* item)
{
    if (!item) {
        return;
    }
    const QVariant name = item->data(PresetsWidget::PresetNameRole);
    if (!name.isValid()) {
        return;
    }
    m_ui->presetNameLabel->setText(name.toString());
    m_ui->conversionPresetNameLabel->setText(name.toString());
    if (item->data(PresetsWidget::PresetIconRole).isValid()) {
        // QIcon may return a smaller pixmap than asked for. Scaling then fills the 43 by 53 box
        // without distortion: a 32 by 32 picture becomes 43 by 43.
        const QPixmap pixmap = item->icon().pixmap(43, 53, QIcon::Normal, QIcon::On);
        m_ui->presetIconLabel->setPixmap(pixmap.scaled(43, 53, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void MainForm::OnChangeTotalProgress(Zelmar::Progress progress)
{
    Util::SetProgressValue(m_ui->progressBar, progress.percent);
    // Only the numbered marker is replaced and the last percent sign stays, so 42 gives "42%".
    m_progressText = tr("%1%").arg(progress.percent, 0, 10, QLatin1Char(' '));
    m_ui->progressBar->setToolTip(m_progressText);
    m_progress = progress;
    UpdateTrayIcon(progress.percent);
    UpdateTaskbar();
}

// Negative seconds mean there is nothing to show, and both labels are hidden; zero means no
// estimate yet. Otherwise 3725 seconds, being 1 hour, 2 minutes and 5 seconds, reads 01:02:05.
void MainForm::UpdateRemainingTime()
{
    m_ui->remainingTimeLabel->show();
    m_ui->remainingTimeTextLabel->show();
    const int remaining = m_progress.remainingSeconds;
    QString text;
    if (remaining < 0) {
        m_ui->remainingTimeLabel->hide();
        m_ui->remainingTimeTextLabel->hide();
    } else if (remaining == 0) {
        text = tr("calculating...");
    } else {
        text = Util::DurationInSecondsToString(remaining, QStringLiteral("HH:mm:ss"));
    }
    m_ui->remainingTimeLabel->setText(text);
}

void MainForm::StopRamainingTimer()
{
    m_remainingTimeTimer.stop();
}

void MainForm::OnStartExtractSubtitles()
{
    ResetRunControls();
}

// A run starts from an empty bar, with no remaining time yet and pause offered.
void MainForm::ResetRunControls()
{
    Util::SetProgressValue(m_ui->progressBar, 0);
    m_ui->remainingTimeLabel->hide();
    m_ui->remainingTimeTextLabel->hide();
    m_ui->resume->hide();
    m_ui->pause->show();
    for (QWidget* button : std::initializer_list<QWidget*> { m_ui->stop, m_ui->pause, m_ui->resume }) {
        button->setEnabled(true);
        button->setCursor(Qt::ArrowCursor);
    }
}

void MainForm::OnAllTranscodingCompleted(bool success, Zelmar::PathList)
{
    // Clears the selected rows only; the view's current index stays where it was.
    m_ui->files->clearSelection();
    if (!isVisible() && !m_watchFolderMode) {
        // The user left the window while it converted: say there that the batch is over.
        NotifyBatchEnd(
            ApplicationTitle(), success ? tr("Conversion complete") : tr("Some files could not be converted"));
        if (success) {
            // Success returns the window to the taskbar without covering the user's work, while a
            // failure opens it in full.
            showMinimized();
            emit RestoredFromTray();
        } else {
            showNormal();
        }
        ShowMoveFailureWarning();
    }
    // Comes last, after the notice of the batch's end has been sent.
    if (m_trayIcon.isVisible() && !m_watchFolderMode) {
        m_trayIcon.hide();
    }
}

void MainForm::NotifyBatchEnd(const QString& title, const QString& text)
{
    ShowTrayMessage(title, text);
}

} // namespace Zelmar
