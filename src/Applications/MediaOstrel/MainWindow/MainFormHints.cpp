// The window's two hint bubbles (merging files that can be joined without loss, and the
// background mode during a long conversion) and the window events that hide them.
#include "MainWindow/MainForm.h"

#include "FileList/ToolTipWidget.h"
#include "ui_MainForm.h"

#include "ui/QtUtil/TimeFormatting.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QTime>

namespace Zelmar {

namespace {
const char* const JoinTooltipKey = "dont_show_file_merge_tooltip";
const char* const BackgroundTooltipKey = "dont_show_background_mode_tooltip";
} // namespace

void MainForm::InitHints()
{
    m_joinTooltip = new ToolTipWidget(this, true);
    m_joinTooltip->SetSettingsManager(m_settings);
    m_joinTooltip->SetSettingsKey(JoinTooltipKey);
    m_joinTooltip->SetShowOnce(true);
    m_joinTooltip->hide();
    m_backgroundModeTooltip = new ToolTipWidget(this, true);
    m_backgroundModeTooltip->SetSettingsManager(m_settings);
    m_backgroundModeTooltip->SetSettingsKey(BackgroundTooltipKey);
    m_backgroundModeTooltip->SetShowOnce(true);
    m_backgroundModeTooltip->hide();
    // Their texts break their own lines.
    for (ToolTipWidget* hint : { m_joinTooltip, m_backgroundModeTooltip }) {
        if (auto* body = hint->findChild<QLabel*>(QStringLiteral("bodyTextLabel"))) {
            body->setWordWrap(false);
        }
    }
    RetranslateHints();

    m_backgroundTooltipTimer.setInterval(3000);
    m_backgroundTooltipTimer.setSingleShot(false);
    connect(&m_backgroundTooltipTimer, &QTimer::timeout, this, &MainForm::AvailabilityBackgroundModeToolTipT);
}

void MainForm::SetSettingsManager(std::shared_ptr<App::ISettingsManager> settings)
{
    m_settings = std::move(settings);
    for (ToolTipWidget* hint : { m_joinTooltip, m_backgroundModeTooltip }) {
        if (hint) {
            hint->SetSettingsManager(m_settings);
        }
    }
}

void MainForm::RetranslateHints()
{
    if (m_joinTooltip) {
        m_joinTooltip->SetContentObjectName(QStringLiteral("joinToolTip"));
        m_joinTooltip->SetHeaderText(tr("<b>Would you like to merge the added files?</b>"));
        m_joinTooltip->SetBodyText(
            tr("The added clips have the same format and resolution.<br> You can merge them almost instantly and with "
               "no quality<br> loss. Simply tick \"Join\" and choose a <br>format with the \"Fast\" badge."));
        m_joinTooltip->SetCheckBoxText(tr("Don't show lossless merge tooltip again"));
    }
    if (m_backgroundModeTooltip) {
        m_backgroundModeTooltip->SetContentObjectName(QStringLiteral("backgroundModeToolTip"));
        m_backgroundModeTooltip->SetHeaderText(tr("<b>Background mode</b>"));
        m_backgroundModeTooltip->SetBodyText(tr(
            "Use the go to background feature to reduce the<br> consumption of your PC resources during conversion."));
        m_backgroundModeTooltip->SetCheckBoxText(tr("Don't show background mode tooltip again"));
    }
}

void MainForm::OnUpdateJoinState(bool joinPossible, bool losslessJoinPossible)
{
    if (!joinPossible && m_ui->joinCheckBox->isChecked()) {
        // Its toggled signal switches join mode off.
        m_ui->joinCheckBox->setChecked(false);
    }
    m_ui->joinCheckBox->setEnabled(joinPossible && !m_interfaceBlocked);
    if (!m_joinTooltip || !joinPossible || !losslessJoinPossible) {
        return;
    }
    // Above the check box, ending 15 pixels left of its right edge.
    const QPoint corner = m_ui->joinCheckBox->mapToGlobal(m_ui->joinCheckBox->rect().topRight());
    m_joinTooltip->Show();
    m_joinTooltip->move(corner.x() - m_joinTooltip->width() - 15, corner.y() - m_joinTooltip->height());
}

void MainForm::AvailabilityBackgroundModeToolTipT()
{
    // Only a running batch has a background to go to; a Convert that started nothing (no files
    // chosen, say) leaves the last batch's remaining time behind, and the tray button the hint
    // points at is CONVERT again.
    if (!m_interfaceBlocked) {
        m_backgroundTooltipTimer.stop();
        return;
    }
    const int remaining = m_progress.remainingSeconds;
    if (remaining <= 0) {
        return;
    }
    // The seconds field of the remaining time, as the hint has always been timed.
    if (Util::DurationInSecondsToQTime(remaining).second() < 20) {
        return;
    }
    if (m_backgroundModeTooltip) {
        m_backgroundModeTooltip->setEnabled(true);
        // Its bottom-right corner touches the tray button's top-right corner.
        const QPoint corner = m_ui->minimizeToTray->mapToGlobal(m_ui->minimizeToTray->rect().topRight());
        m_backgroundModeTooltip->Show();
        m_backgroundModeTooltip->move(
            corner.x() - m_backgroundModeTooltip->width(), corner.y() - m_backgroundModeTooltip->height());
    }
    // Due once per conversion, whether or not the bubble agreed to show.
    m_backgroundTooltipTimer.stop();
}

bool MainForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        // A modal dialog over the window: nothing may start under it.
        m_windowBlocked = event->type() == QEvent::WindowBlocked;
        UpdateConversionWidgets();
        UpdateConversionActions();
        break;
    case QEvent::WindowStateChange:
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->hide();
        }
        for (ToolTipWidget* hint : { m_joinTooltip, m_backgroundModeTooltip }) {
            if (hint) {
                hint->hide();
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

} // namespace Zelmar
