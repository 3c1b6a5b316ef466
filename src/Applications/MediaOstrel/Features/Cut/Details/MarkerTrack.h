#pragma once

#include "ui/PlaybackWidgets/AdvancedSlider.h"

#include <cmath>
#include <cstdint>

namespace Zelmar::Ostrel::Details {

// The slider a timeline marker stands on, as the marker sees it: where a time falls on the
// slider and back, and where the file ends. The marker needs no more of the timeline, so the
// timeline can make markers without the two knowing each other's whole class.
class MarkerTrack : public ::Zelmar::Gui::AdvancedSlider {
    Q_OBJECT
public:
    using ::Zelmar::Gui::AdvancedSlider::AdvancedSlider;

    // Milliseconds to slider values and back, through the visible window.
    virtual int TimeToValue(std::int64_t milliseconds) const = 0;
    virtual std::int64_t ValueToTime(int value) const = 0;
    // The end of the file, in microseconds.
    virtual std::int64_t TrackEnd() const = 0;

    // Microseconds to whole milliseconds, halves away from zero.
    static std::int64_t ToMilliseconds(std::int64_t microseconds)
    {
        return static_cast<std::int64_t>(std::round(static_cast<double>(microseconds) / 1000.0));
    }
};

} // namespace Zelmar::Ostrel::Details
