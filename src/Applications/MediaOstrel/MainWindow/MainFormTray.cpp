#include "MainWindow/MainForm.h"

#include "ui/QtControls/StandardDialogs.h"
#include <QApplication>

#include "Dialogs/SettingsDialog.h"
#include "MainWindow/MainFormSignals.h"
#include "MainWindow/MainFormWebServices.h"
#include "MainWindow/TaskbarProgress.h"
#include "Presets/PresetsWidget.h"
#include "Tutorials/IntroTutorialPanel.h"
#include "Utils/ToolTipWidget.h"
#include "ui_MainForm.h"

#include "app/AppFramework/ILifetimeManager.h"
#include "base/OsUtil/ThreadPriority.h"
#include "components/Gui/DragAndDropArea.h"
#include "ui/GuiToolkit/AddDestinationButton.h"
#include "ui/GuiToolkit/IconButton.h"
#include "ui/QtUtil/WidgetHelpers.h"

#include <QAction>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace Zelmar {

QPixmap MainForm::MakeTrayPixmap(const QPixmap& icon, int percent)
{
    QPixmap pixmap = icon;
    if (percent >= 100 || pixmap.isNull()) {
        return pixmap;
    }
    const int width = pixmap.width();
    const int height = pixmap.height();
    const int fill = int(height * (qMax(0, percent) / 100.0));
    // fill + 1 rows ending at the last row: at 0 % one row still shows that a batch runs.
    const QRect bar(int(0.3 * width), height - fill - 1, qMax(1, int(0.4 * width)), fill + 1);
    QPainter painter(&pixmap);
    painter.fillRect(bar, QColor(QStringLiteral("#FFFF7F")));
    painter.setPen(QColor(QStringLiteral("#804000")));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    return pixmap;
}

void MainForm::UpdateTrayIcon(int percent)
{
    if (!m_trayIcon.isVisible()) {
        return;
    }
    m_trayIcon.setIcon(QIcon(MakeTrayPixmap(windowIcon().pixmap(64, 64), percent)));
    if (m_watchFolderMode && (percent == 0 || percent == 100)) {
        m_trayIcon.setToolTip(tr("Watch Folder"));
    } else {
        m_trayIcon.setToolTip(tr("Total progress: %1%").arg(percent, 0, 10, QLatin1Char(' ')));
    }
}

void MainForm::OnWatchFolderEnabled(bool enabled)
{
    m_watchFolderMode = enabled;
    if (m_watchFolderTrayAction) {
        m_watchFolderTrayAction->setVisible(enabled);
    }
    if (!enabled) {
        return;
    }
    if (m_ui->resume->isVisible()) {
        // A paused batch would hold the watch folder up for good.
        m_ui->resume->hide();
        m_ui->pause->show();
        emit ConvertResumeClicked();
    }
    m_backgroundTooltipTimer.stop();
    UpdateTrayIcon(m_progress.percent);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon.show();
        hide();
    } else {
        // Without a tray there would be no way back to the window, and so none to stop the mode
        // or read its log: the window goes to the task bar, and coming back from there stops it.
        showMinimized();
    }
    SetIdlePriority(true);
    UpdateTrayIcon(0);
}

void MainForm::OnMinimizeToTray()
{
    m_backgroundTooltipTimer.stop();
    // Without a tray to come back from, the window goes to the task bar instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    m_trayIcon.show();
    UpdateTrayIcon(m_progress.percent);
    hide();
    // A batch running in the background takes processor time only when nothing else wants it.
    SetIdlePriority(true);
}

void MainForm::RestoreAfterMinimize(bool showNormal)
{
    if (showNormal) {
        this->showNormal();
        raise();
        activateWindow();
        UpdateTaskbar();
    } else {
        showMinimized();
    }
    emit RestoredFromTray();
    ShowMoveFailureWarning();
}

void MainForm::OnFailToMoveFile()
{
    m_moveFailurePending = true;
    const QString text = tr("Watch Folder failed to move all files from watching dialog. Please, move them");
    if (m_trayIcon.isVisible()) {
        ShowTrayMessage(tr("Warning"), text);
    } else if (isVisible() && !(windowState() & Qt::WindowMinimized)) {
        ShowMoveFailureWarning();
    } else {
        // Waiting in the task bar: its entry asks for attention; the warning comes with the window.
        QApplication::alert(this);
    }
}

void MainForm::ShowMoveFailureWarning()
{
    if (!m_moveFailurePending) {
        return;
    }
    m_moveFailurePending = false;
    Warn(tr("Warning"), tr("Watch Folder failed to move all files from watching dialog. Please, move them"));
}

void MainForm::Warn(const QString& title, const QString& text)
{
    Gui::StandardDialogs::showWarning(this, title, text);
}

void MainForm::RestoreFromTray()
{
    RestoreAfterMinimize(true);
    QTimer::singleShot(0, &m_trayIcon, &QSystemTrayIcon::hide);
    SetIdlePriority(false);
}

void MainForm::SetIdlePriority(bool idle)
{
    Util::SetBackgroundPriority(idle);
}

void MainForm::UpdateTaskbar()
{
    if (m_interfaceBlocked) {
        m_taskbarProgress->SetProgress(m_progress.percent);
    } else {
        m_taskbarProgress->Clear();
    }
}

void MainForm::OnTrayiconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A double click starts with a click, which has already brought the window back; the
    // context click opens the tray menu.
    if (reason == QSystemTrayIcon::Trigger) {
        RestoreFromTray();
    }
}

void MainForm::ShowTrayMessage(QString title, QString text)
{
    if (m_trayIcon.isVisible()) {
        m_trayIcon.showMessage(title, text, QSystemTrayIcon::Information, 10000);
    }
}

} // namespace Zelmar
