#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

class IZoomWindowControlObserver {
public:
    virtual void OnScrollLeft() = 0;
    virtual void OnScrollRight() = 0;
    // Microseconds; the observer limits the window and sets it back.
    virtual void OnWindowRequested(std::int64_t start, std::int64_t end) = 0;
    virtual ~IZoomWindowControlObserver() = default;
};

// A control that asks for another visible window of the zoomed timeline.
class IZoomWindowControl : public Core::EventPublisher<IZoomWindowControlObserver> {
public:
    ~IZoomWindowControl() override = default;
    virtual void SetTimeBounds(std::int64_t start, std::int64_t end) = 0;
    virtual void SetWindow(std::int64_t start, std::int64_t end) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
