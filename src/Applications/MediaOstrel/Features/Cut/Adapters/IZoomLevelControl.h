#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

enum class ZoomControl : std::int32_t { ZoomIn = 0, ZoomOut = 1, Slider = 2 };

class IZoomLevelControlObserver {
public:
    virtual void OnZoomIn() = 0;
    virtual void OnZoomOut() = 0;
    virtual void OnZoomLevelChanged(int level) = 0;
    virtual ~IZoomLevelControlObserver() = default;
};

// A control that asks for zoom levels (the zoom slider; the timeline's wheel publishes the same).
class IZoomLevelControl : public Core::EventPublisher<IZoomLevelControlObserver> {
public:
    ~IZoomLevelControl() override = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetControlEnabled(ZoomControl control, bool enabled) = 0;
    // Neither setter notifies the observers.
    virtual void SetLevelCount(int count) = 0;
    virtual void SetLevel(int level) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
