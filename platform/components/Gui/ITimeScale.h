#pragma once

#include <cstdint>

class QString;

namespace Zelmar::Ostrel::Gui::Adapters {

// A row of time labels over a timeline: the bounds at both ends and ticks between them, in
// microseconds; the formats are Qt time formats (hh, mm, ss, zzz).
class ITimeScale {
public:
    virtual void SetTimeBounds(std::int64_t start, std::int64_t end) = 0;
    virtual void SetZoomWindow(std::int64_t start, std::int64_t end) = 0;
    virtual void SetBoundsTimeFormat(const QString& format) = 0;
    virtual void SetTicksTimeFormat(const QString& format) = 0;
    virtual ~ITimeScale() = default;
};

} // namespace Zelmar::Ostrel::Gui::Adapters
