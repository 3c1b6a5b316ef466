#pragma once

#include "Features/Crop/UseCases/IPlayerWindowPresenter.h"

#include "base/Core/EventHandlerList.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsView;
class QWindow;

namespace Zelmar::Ostrel::Adapters {

// The process-wide holder of the player window's links for the crop tool. The player fills in
// the links and keeps the picture's place and the view current; the player mediator installs
// the view switch.
class PlayerWindowPresenter : public UseCases::IPlayerWindowPresenter {
public:
    static PlayerWindowPresenter& Instance();

    void RegisterEventHandler(UseCases::IPlayerWindowPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IPlayerWindowPresenterObserver* observer) override;

    void SetCursor(Qt::CursorShape shape) override;
    void FitOverlayToPlayer() override;
    QImage GrabOverlayImage() override;
    QRectF GetImageRect() const override { return m_imageRect; }
    PlayerMode GetPlayerMode() const override { return m_playerMode; }
    void SwitchPlayerMode(PlayerMode mode) override;
    bool IsImageRectUpdating() const override { return m_imageRectUpdating; }
    void SetImageRectUpdating(bool updating) override { m_imageRectUpdating = updating; }

    // The player's side.
    void SetLinks(QWidget* playerWidget, QWindow* videoWindow, QGraphicsView* selectionFrameView);
    void SetSwitchPlayerModeCallback(std::function<void(PlayerMode)> callback);
    // A new place of the picture; observers hear of it while crop is the active tool.
    void UpdateImageRect(const QRectF& rect, bool cropModeActive);
    // The view the player shows now; observers hear of it while crop is the active tool.
    void UpdatePlayerMode(PlayerMode mode, bool cropModeActive);

private:
    PlayerWindowPresenter() = default;

    Core::EventHandlerList<UseCases::IPlayerWindowPresenterObserver> m_observers;
    QPointer<QWidget> m_playerWidget;
    QPointer<QWindow> m_videoWindow;
    QPointer<QGraphicsView> m_selectionFrameView;
    bool m_cropModeActive = false;
    PlayerMode m_playerMode = None;
    std::function<void(PlayerMode)> m_switchPlayerModeCallback;
    QRectF m_imageRect;
    bool m_imageRectUpdating = false;
};

} // namespace Zelmar::Ostrel::Adapters
