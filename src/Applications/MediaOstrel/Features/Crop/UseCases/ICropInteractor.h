#pragma once

#include "base/Core/EventPublisher.h"

#include <QRectF>

#include <functional>
#include <optional>

namespace Zelmar::Ostrel::UseCases {

class ICropInteractorObserver {
public:
    virtual ~ICropInteractorObserver() = default;
    // The crop shown changed, or what it is shown with: the page's numbers follow.
    virtual void OnCropShown() = 0;
    // The frame was taken up with the mouse: the keyboard goes on with it.
    virtual void OnCropFrameTouched() = 0;
};

// The crop use case: which rectangle, aspect and kept flag the views show, and every rectangle
// the user settles on written into the edited item. Rectangles are normalised to the picture as
// the source view shows it; aspects are its width over its height there.
class ICropInteractor : public Core::EventPublisher<ICropInteractorObserver> {
public:
    // The item's crop shown, the preview's source view without the resizer.
    virtual void Activate() = 0;
    // The chosen aspect forgotten, the preview's exclusions cleared.
    virtual void Deactivate() = 0;
    virtual void SetCropChangedCallback(std::function<void()> callback) = 0;
    // The frame's picture laid over the preview again.
    virtual void UpdateOverlay() = 0;
    // Back to the default frame with the picture's own aspect, kept. The item is the caller's.
    virtual void Reset() = 0;

    // While the player shows a frame for this tool; without, no overlay is laid.
    virtual void SetFrameShown(bool shown) = 0;
    // The view over the player in device pixels, where the frame lies until the picture's place
    // is known.
    virtual void SetViewRect(const QRectF& rect) = 0;
    virtual void SetOutputViewShown(bool shown) = 0;
    virtual bool IsOutputViewShown() const = 0;
    // Pushes everything to the views.
    virtual void UpdatePresenter() = 0;

    virtual QRectF GetCropRect() const = 0;
    // Written into the item when it differs from what it holds.
    virtual void SetCropRect(const QRectF& rect) = 0;
    // The aspect the frame holds: nothing while it is free.
    virtual std::optional<double> GetShownAspect() const = 0;
    // Kept and fitted on the picture; nothing fits no aspect.
    virtual void ChooseAspect(std::optional<double> aspect) = 0;
    virtual void SetKeepAspect(bool keep) = 0;
    // After a turn: the rectangle that shows the same part of the picture; a quarter turn turns
    // the chosen aspect too.
    virtual void FollowTurn(const QRectF& rect, bool quarterTurned) = 0;
};

} // namespace Zelmar::Ostrel::UseCases
