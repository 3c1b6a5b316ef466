// The window's two hint bubbles (merging files that can be joined without loss, and the
// background mode during a long conversion) and the window events that hide them.
#include "MainWindow/MainForm.h"

#include "Statistics/AppLaunchCounter.h"
#include "Tutorials/HelpSystem/HintPlacement.h"
#include "Tutorials/HelpSystem/OnboardingTooltips.h"
#include "Utils/ToolTipWidget.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "ui_MainForm.h"

#include "ui/QtUtil/TimeFormatting.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>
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
    InitOnboardingTooltips();
    RetranslateHints();

    m_backgroundTooltipTimer.setInterval(3000);
    m_backgroundTooltipTimer.setSingleShot(false);
    connect(&m_backgroundTooltipTimer, &QTimer::timeout, this, &MainForm::AvailabilityBackgroundModeToolTipT);
}

void MainForm::InitOnboardingTooltips()
{
    using Presenter = HelpSystem::MainWindowTooltipPresenter;
    m_mainWindowTooltipPresenter = std::make_shared<Presenter>(this);
    // The drop field's tooltip points at its picture and caption, not at the whole empty list.
    QPointer<QWidget> dropArea = m_ui->dragFilesArea;
    m_mainWindowTooltipPresenter->AddTooltipComponents(Presenter::AddFiles, m_ui->dragFilesArea, [dropArea] {
        QRect content;
        if (dropArea) {
            for (const char* name : { "dragAndDropAreaIcon", "dragAndDropAreaText" }) {
                content |= HelpSystem::GlobalRect(dropArea->findChild<QWidget*>(QLatin1String(name)));
            }
        }
        return content;
    });
    m_mainWindowTooltipPresenter->AddTooltipComponents(Presenter::ChooseFormat, m_ui->presetsPanel);
    m_mainWindowTooltipPresenter->AddTooltipComponents(Presenter::Convert, m_ui->start);
    ResetTooltipInteractor();
}

void MainForm::ResetTooltipInteractor()
{
    m_tooltipInteractor
        = std::make_shared<HelpSystem::UseCases::TooltipInteractor>(m_mainWindowTooltipPresenter, m_settings);
    std::int64_t launches = 1;
    try {
        launches = Ostrel::AppLaunchCounter::GetInstance().GetTotalLaunchCount();
    } catch (const std::logic_error&) {
        // Not counted in this process: a first start.
    }
    m_tooltipInteractor->UpdateLaunchCount(launches);
}

void MainForm::ShowFirstOnboarding()
{
    if (m_tooltipInteractor && m_model.GetItemCount() == 0) {
        m_tooltipInteractor->ShowAddFilesOnboardingTooltip();
    }
}

void MainForm::SetSettingsManager(std::shared_ptr<App::ISettingsManager> settings)
{
    m_settings = std::move(settings);
    if (m_mainWindowTooltipPresenter) {
        ResetTooltipInteractor();
    }
    for (ToolTipWidget* hint : { m_joinTooltip, m_backgroundModeTooltip }) {
        if (hint) {
            hint->SetSettingsManager(m_settings);
        }
    }
}

void MainForm::RetranslateHints()
{
    if (m_mainWindowTooltipPresenter) {
        using Presenter = HelpSystem::MainWindowTooltipPresenter;
        m_mainWindowTooltipPresenter->SetTexts(Presenter::AddFiles, tr("Add files"),
            tr("Drag and drop files to \u200b\u200bthe working area of the program."));
        m_mainWindowTooltipPresenter->SetTexts(Presenter::ChooseFormat, tr("Choose a format"),
            tr("Click on the icon of the required format. If this format is not in the menu, use the search"));
        m_mainWindowTooltipPresenter->SetTexts(
            Presenter::Convert, tr("Convert"), tr("Click on the button to start converting"));
    }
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
    // A first-run tooltip on screen moves out from under it.
    if (m_mainWindowTooltipPresenter) {
        m_mainWindowTooltipPresenter->PlaceShown();
    }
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
        // Its bottom-right corner touches the tray button's top-right corner, unless it would hide
        // the remaining time (or another hint) there: then it goes higher.
        const QPoint corner = m_ui->minimizeToTray->mapToGlobal(m_ui->minimizeToTray->rect().topRight());
        m_backgroundModeTooltip->Show();
        const QSize size = m_backgroundModeTooltip->size();
        m_backgroundModeTooltip->move(
            HelpSystem::FirstClearPlace(size, { QPoint(corner.x() - size.width(), corner.y() - size.height()) },
                QRect(), HelpSystem::MainWindowFiguresRects(this, m_backgroundModeTooltip)));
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
    case QEvent::Resize:
        // The first-run tooltips are the window's own and move with it; a new size moves what
        // they point at, once the layouts have followed.
        if (m_mainWindowTooltipPresenter) {
            QTimer::singleShot(0, this, [this] { m_mainWindowTooltipPresenter->PlaceShown(); });
        }
        break;
    case QEvent::WindowStateChange:
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->hide();
        }
        if (m_mainWindowTooltipPresenter && (windowState() & Qt::WindowMinimized)) {
            m_mainWindowTooltipPresenter->HideAll();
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
