#pragma once

#include <QString>

#include <cstdint>

namespace Zelmar::Ostrel::Gui::Adapters {

// The ruler beside a zoomable timeline: ticks and time labels for the visible window.
// Times are microseconds; formats are QTime format texts ("mm:ss.zzz").
class ITimeScale {
public:
    virtual void SetTimeBounds(std::int64_t start, std::int64_t end) = 0;
    virtual void SetZoomWindow(std::int64_t start, std::int64_t end) = 0;
    virtual void SetBoundsTimeFormat(const QString& format) = 0;
    virtual void SetTicksTimeFormat(const QString& format) = 0;
    virtual ~ITimeScale() = default;
};

} // namespace Zelmar::Ostrel::Gui::Adapters
