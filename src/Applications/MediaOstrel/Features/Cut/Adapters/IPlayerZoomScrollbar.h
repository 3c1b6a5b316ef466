#pragma once

#include "Features/Cut/Adapters/IZoomWindowControl.h"

#include <QtPlugin>

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

// The scroll bar under the timeline: its handle is the visible window, its indicator the
// playback position.
class IPlayerZoomScrollbar : public IZoomWindowControl {
public:
    ~IPlayerZoomScrollbar() override = default;
    virtual void SetIndicatorPosition(std::int64_t position) = 0;
};

} // namespace Zelmar::Ostrel::Adapters

Q_DECLARE_INTERFACE(Zelmar::Ostrel::Adapters::IPlayerZoomScrollbar, "Adapters::IPlayerZoomScrollbar")
