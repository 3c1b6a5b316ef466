/*
 * Builds the preview and editor window, switches it between the plain player and the editor
 * layout, and follows the X window beneath it. ShowPlayerWindow stores the requested state before
 * it shows the window, because showEvent reads that state to choose the panels. showEvent also
 * records the X window id, closeEvent clears it, and nativeEventFilter compares X destroy events
 * with it and queues OnNativeWindowLost on a match. AfterShow brings focus and the done button in
 * line with the full-screen flag once a show call has been made.
 */
#include "Effect/PlayerWidget.h"

#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsWidget.h"
#include "Player/PlayerControlPanel.h"
#include "Statistics/PlayerStatistics.h"
#include "Utils/PlayerViewModeWidget.h"
#include "ui_PlayerWidget.h"

#include <QPushButton>
#include <QToolButton>

#include "ui/GuiToolkit/RoundWidgetCorners.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <xcb/xcb.h>

namespace Zelmar {

using Ostrel::Adapters::PlayerToolbarControl;

PlayerWidget::PlayerWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::PlayerWidget)
{
    // The window's kind is settled before its children exist: a change of flags re-polishes every
    // widget below, and the editor's are many.
    setWindowModality(Qt::ApplicationModal);
    // Qt::Window keeps this a top-level window although it may have a parent; the minimize button
    // is masked off last, after the other flags are merged in.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::Window) & ~Qt::WindowMinimizeButtonHint);
    GUI::RoundWidgetCorners(this);
    m_ui->setupUi(this);

    // What the audio page shows while a file without picture plays.
    auto* audioLayout = new QVBoxLayout(m_ui->playerAudioWidget);
    auto* audioIcon = new QLabel(m_ui->playerAudioWidget);
    audioIcon->setObjectName(QStringLiteral("playerAudioIcon"));
    audioIcon->setAlignment(Qt::AlignCenter);
    audioIcon->setPixmap(QIcon::fromTheme(QStringLiteral("audio-x-generic")).pixmap(128, 128));
    audioLayout->addWidget(audioIcon);
    m_ui->playerBackground->setStyleSheet(QString());
    m_ui->playerStackedWidget->setStyleSheet(QStringLiteral("QStackedWidget { background: rgb(18, 19, 22); }"));

    const std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> toolbar
        = m_ui->playerPlaybackControlPanel->GetPlayerToolbar();
    // A toolbar without this control leaves the four connections out. One of them carries the
    // user's choice outwards, the other three let the window's owner set the control through this
    // window's signals.
    if (auto viewMode = toolbar->GetControlAs<Ostrel::PlayerViewModeWidget>(PlayerToolbarControl::ViewMode)) {
        connect(viewMode.get(), &Ostrel::PlayerViewModeWidget::ViewModeChanged, this,
            &PlayerWidget::PlayerChangeViewModeRequest);
        connect(this, &PlayerWidget::PlayerViewModeChecked, viewMode.get(), &Ostrel::PlayerViewModeWidget::SetViewMode);
        connect(this, &PlayerWidget::PlayerViewModeEnabled, viewMode.get(),
            &Ostrel::PlayerViewModeWidget::SetViewModeEnabled);
        connect(this, &PlayerWidget::PlayerViewModeVisible, viewMode.get(), &QWidget::setVisible);
    }
    // eventFilter turns this widget's resize events into PlayerAreaResized.
    m_ui->playerStackedWidget->installEventFilter(this);
    // SetDoneButton runs AfterShow, and as m_fullScreen is still false here the button starts out
    // enabled.
    SetDoneButton(m_ui->effectsWidget->GetDoneButton());
    // The filter sees the native events of the whole application, so the destructor has to take it
    // off again.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool PlayerWidget::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    // A zero id means no showing is tracked, and other event types must not be cast to the xcb
    // structure below.
    if (m_nativeWindow == 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events that a client sent itself, so it is masked off: 0x91 and 0x11 both
    // count as a destroy notification.
    if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY
        && WId(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window) == m_nativeWindow) {
        // Cleared at once, so a further destroy event for the same window queues no second close.
        m_nativeWindow = 0;
        // Not inside the X event's dispatch: closing runs the editor's settling and dialogs.
        QTimer::singleShot(0, this, &PlayerWidget::OnNativeWindowLost);
    }
    // The filter just watches; false lets Qt handle the event as well.
    return false;
}

void PlayerWidget::OnNativeWindowLost()
{
    // The call was queued, so the window may have been hidden in the meantime and there is nothing
    // left to close.
    if (!isVisible()) {
        return;
    }
    close();
    // The platform window still names the dead X window; without it the next show makes one.
    if (QWindow* handle = windowHandle()) {
        handle->destroy();
    }
}

bool PlayerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->playerStackedWidget && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        emit PlayerAreaResized(resize->oldSize(), resize->size());
    }
    return QWidget::eventFilter(watched, event);
}

PlayerWidget::~PlayerWidget()
{
    // The application object can be gone before this window is destroyed, and then there is no
    // filter to remove.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
    }
    // This frees just the structure of pointers; the widgets it names are children and go with the
    // QWidget base.
    delete m_ui;
}

EffectsToolBar* PlayerWidget::GetEffectsToolBar() const
{
    return m_ui->effectsToolBar;
}

EffectsWidget* PlayerWidget::GetEffectsWidget() const
{
    return m_ui->effectsWidget;
}

PlayerControlPanel* PlayerWidget::GetPlaybackControlPanel() const
{
    return m_ui->playerPlaybackControlPanel;
}

QStackedWidget* PlayerWidget::GetPlayerStackedWidget() const
{
    return m_ui->playerStackedWidget;
}

QWidget* PlayerWidget::GetEffectsEditPanel() const
{
    return m_ui->effectsEditPanel;
}

// The button is not owned here and may be null. A button that gets replaced keeps the enabled
// state it had last.
void PlayerWidget::SetDoneButton(QWidget* button)
{
    m_doneButton = button;
    AfterShow();
}

void PlayerWidget::showEvent(QShowEvent* event)
{
    PlayerControlPanel* panel = m_ui->playerPlaybackControlPanel;
    // closeEvent disables the panel, so it is enabled again at each showing.
    panel->setEnabled(true);
    const std::shared_ptr<Ostrel::Adapters::IPlayerToolbar> toolbar = panel->GetPlayerToolbar();
    if (m_state == PlayerStateEditor) {
        m_ui->effectsEditPanel->show();
        m_ui->effectsToolBar->show();
        toolbar->SetVisible(PlayerToolbarControl::OpenEditor, false);
    } else {
        panel->RequestPlayerViewMode();
        m_ui->effectsEditPanel->hide();
        m_ui->effectsToolBar->hide();
        panel->HideCutMarkers();
        panel->SetToolbarMode(1);
        toolbar->SetVisible(PlayerToolbarControl::OpenEditor, true);
    }
    m_ui->playerStackedWidget->setFocus(Qt::OtherFocusReason);
    emit PlayerShowRequest();
    QWidget::showEvent(event);
    // Asking for winId() would create a platform window if there were none, so the id is read only
    // when one exists.
    if (windowHandle() && windowHandle()->handle()) {
        m_nativeWindow = windowHandle()->winId();
    }
}

void PlayerWidget::closeEvent(QCloseEvent* event)
{
    // Cleared first, so that an X window destroyed in the course of closing is not taken for one
    // lost from outside.
    m_nativeWindow = 0;
    m_ui->playerPlaybackControlPanel->setEnabled(false);
    emit PlayerCloseRequest();
    if (m_state == PlayerStatePlayer) {
        Ostrel::PlayerStatistics::GetInstance().OnPlayerWindowClosed();
    }
    event->accept();
}

void PlayerWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}

void PlayerWidget::ShowPlayerWindow(PlayerState state)
{
    m_state = state;
    // A first showing in full screen leaves m_placed false, so the centring is done at the next
    // normal one. With the parent centred on (960, 540), a window of 800 x 600 is moved to (560,
    // 240).
    if (!m_placed && parentWidget() && !m_fullScreen) {
        // Over the middle of the main window the first time; later where the user left it.
        const QRect parent = parentWidget()->window()->frameGeometry();
        move(parent.center() - QPoint(width() / 2, height() / 2));
        m_placed = true;
    }
    if (m_fullScreen) {
        showFullScreen();
    } else {
        showNormal();
    }
    AfterShow();
    Ostrel::PlayerStatistics::GetInstance().OnPlayerWindowShown(state != PlayerStatePlayer ? 1 : 0);
}

void PlayerWidget::SetFullScreen(bool on)
{
    // The show calls below would also bring up a hidden window, so a request that changes nothing
    // ends here.
    if (on == m_fullScreen) {
        return;
    }
    m_fullScreen = on;
    if (on) {
        showFullScreen();
    } else {
        showNormal();
    }
    AfterShow();
}

void PlayerWidget::AfterShow()
{
    if (m_fullScreen) {
        m_ui->playerStackedWidget->setFocus(Qt::OtherFocusReason);
        move(pos());
    }
    if (m_doneButton) {
        m_doneButton->setEnabled(!m_fullScreen);
    }
}

void PlayerWidget::ShowCutMarkers()
{
    m_ui->playerPlaybackControlPanel->ShowCutMarkers();
}

void PlayerWidget::HideCutMarkers()
{
    m_ui->playerPlaybackControlPanel->HideCutMarkers();
}

} // namespace Zelmar
