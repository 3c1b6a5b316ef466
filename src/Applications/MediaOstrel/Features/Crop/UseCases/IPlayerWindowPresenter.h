#pragma once

#include "base/Core/EventPublisher.h"

#include <QImage>
#include <QRectF>

namespace Zelmar::Ostrel::UseCases {

class IPlayerWindowPresenterObserver;

// The player window as the crop tool sees it: where the picture lies, which view it shows, and
// the overlay laid over it.
class IPlayerWindowPresenter : public Core::EventPublisher<IPlayerWindowPresenterObserver> {
public:
    // Input shows the source, Output the result of the edits.
    enum PlayerMode { None = 0, Input = 1, Output = 2 };

    ~IPlayerWindowPresenter() override = default;
    virtual void SetCursor(Qt::CursorShape shape) = 0;
    virtual void FitOverlayToPlayer() = 0;
    virtual QImage GrabOverlayImage() = 0;
    virtual QRectF GetImageRect() const = 0;
    virtual PlayerMode GetPlayerMode() const = 0;
    virtual void SwitchPlayerMode(PlayerMode mode) = 0;
    virtual bool IsImageRectUpdating() const = 0;
    virtual void SetImageRectUpdating(bool updating) = 0;
};

class IPlayerWindowPresenterObserver {
public:
    virtual ~IPlayerWindowPresenterObserver() = default;
    virtual void OnImageRectChanged(const QRectF& rect) = 0;
    virtual void OnPlayerModeChanged(IPlayerWindowPresenter::PlayerMode mode) = 0;
};

} // namespace Zelmar::Ostrel::UseCases
