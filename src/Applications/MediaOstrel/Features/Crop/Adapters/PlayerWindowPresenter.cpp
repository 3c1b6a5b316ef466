/*
 * Gives the crop tool access to the player's window: its cursor, the size of the overlay view, a
 * picture of the overlay, and the place and mode of the video. The player pushes its state in
 * through UpdateImageRect and UpdatePlayerMode, which store it for the getters and notify
 * observers only while crop is active. The linked widgets are held by QPointer, so calls made
 * before SetLinks or after a widget is destroyed do nothing or return a null image.
 */
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace Zelmar::Ostrel::Adapters {

PlayerWindowPresenter& PlayerWindowPresenter::Instance()
{
    static PlayerWindowPresenter instance;
    return instance;
}

void PlayerWindowPresenter::RegisterEventHandler(UseCases::IPlayerWindowPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void PlayerWindowPresenter::UnregisterEventHandler(UseCases::IPlayerWindowPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void PlayerWindowPresenter::SetCursor(Qt::CursorShape shape)
{
    if (m_videoWindow) {
        m_videoWindow->setCursor(QCursor(shape));
    }
}

void PlayerWindowPresenter::FitOverlayToPlayer()
{
    if (!m_playerWidget || !m_selectionFrameView) {
        return;
    }
    // geometry() is relative to the widget's parent, so the scene's origin need not be the view's
    // corner: a player at (40, 20) has its top left at scene point (40, 20).
    const QRect area = m_playerWidget->geometry();
    m_selectionFrameView->setFixedSize(area.size());
    m_selectionFrameView->setSceneRect(QRectF(area));
    // A view with a scene rectangle of its own no longer follows its scene's, so both are set.
    if (QGraphicsScene* scene = m_selectionFrameView->scene()) {
        scene->setSceneRect(QRectF(area));
    }
}

QImage PlayerWindowPresenter::GrabOverlayImage()
{
    if (!m_selectionFrameView) {
        return QImage();
    }
    QImage image(m_selectionFrameView->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, whatever the scene leaves unpainted
    // would show as noise.
    image.fill(Qt::transparent);
    if (QGraphicsScene* scene = m_selectionFrameView->scene()) {
        // The scene alone: the view may be hidden, and its own background is not the overlay's.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scene rectangle is mapped to the image's corner: with the player at (40, 20), scene
        // point (140, 70) is drawn at pixel (100, 50).
        scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())), m_selectionFrameView->sceneRect());
    }
    // The overlay is drawn at the screen's pixels: the screen the view is on, not the first one.
    const QScreen* screen = m_selectionFrameView->screen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // At a ratio of 1.5 an 800 by 450 view gives a 1200 by 675 image; the height follows the
    // width.
    return image.scaledToWidth(int(image.width() * ratio), Qt::FastTransformation);
}

void PlayerWindowPresenter::SwitchPlayerMode(PlayerMode mode)
{
    // This only asks for the switch; m_playerMode changes when the player answers through
    // UpdatePlayerMode.
    if (m_switchPlayerModeCallback) {
        m_switchPlayerModeCallback(mode);
    }
}

void PlayerWindowPresenter::SetLinks(QWidget* playerWidget, QWindow* videoWindow, QGraphicsView* selectionFrameView)
{
    m_playerWidget = playerWidget;
    m_videoWindow = videoWindow;
    m_selectionFrameView = selectionFrameView;
}

void PlayerWindowPresenter::SetSwitchPlayerModeCallback(std::function<void(PlayerMode)> callback)
{
    m_switchPlayerModeCallback = std::move(callback);
}

void PlayerWindowPresenter::UpdateImageRect(const QRectF& rect, bool cropModeActive)
{
    m_cropModeActive = cropModeActive;
    // A place that changed while crop was inactive is stored without notice, and repeating it
    // later reports nothing; GetImageRect still returns it.
    if (rect == m_imageRect) {
        return;
    }
    m_imageRect = rect;
    if (m_cropModeActive) {
        // Observers called from here can tell through IsImageRectUpdating that the player moved
        // the picture.
        m_imageRectUpdating = true;
        m_observers.Notify(&UseCases::IPlayerWindowPresenterObserver::OnImageRectChanged, rect);
        m_imageRectUpdating = false;
    }
}

void PlayerWindowPresenter::UpdatePlayerMode(PlayerMode mode, bool cropModeActive)
{
    m_playerMode = mode;
    m_cropModeActive = cropModeActive;
    if (m_cropModeActive) {
        // Unlike the picture's place, a mode equal to the last one is reported again.
        m_observers.Notify(&UseCases::IPlayerWindowPresenterObserver::OnPlayerModeChanged, mode);
    }
}

} // namespace Zelmar::Ostrel::Adapters
