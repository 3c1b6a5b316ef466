#pragma once

#include "base/Core/EventPublisher.h"

#include <QImage>

namespace Zelmar::Ostrel::UseCases {

class IPlayerControllerObserver {
public:
    virtual ~IPlayerControllerObserver() = default;
};

// The player as the crop tool drives it: the picture of the crop frame laid over the video.
class IPlayerController : public Core::EventPublisher<IPlayerControllerObserver> {
public:
    // The image at the player's pixels; a null image takes the overlay away.
    virtual void ShowOverlayImage(const QImage& image) = 0;
};

} // namespace Zelmar::Ostrel::UseCases
