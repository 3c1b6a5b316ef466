#pragma once

#include "base/Core/EventPublisher.h"

#include <QString>

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

class ITimelineMarkerEventObserver;

// One handle on the trim timeline: the playback position or a cut marker. Times are microseconds;
// a marker keeps whole milliseconds.
class ITimelineMarker : public Core::EventPublisher<ITimelineMarkerEventObserver> {
public:
    enum class Type : std::int32_t { Playback = 0, Cut = 1 };
    enum class MarkerButton : std::int32_t { Cut = 0, Delete = 1 };
    enum class ButtonProperty : std::int32_t { Enabled = 0, Visible = 1 };

    ~ITimelineMarker() override = default;

    virtual Type GetType() const = 0;
    virtual std::uint16_t GetId() const = 0;
    virtual std::int64_t GetTime() const = 0;
    // On the playback marker the move is reported (also when the time stays); a cut marker moves
    // silently.
    virtual void SetTime(std::int64_t time) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetTransparentForMouseEvents(bool transparent) = 0;
    virtual void SetButtonState(MarkerButton button, ButtonProperty property, bool value) = 0;
    virtual bool IsDragging() const = 0;
    virtual void SetTimeFormat(const QString& format) = 0;
};

class ITimelineMarkerEventObserver {
public:
    virtual ~ITimelineMarkerEventObserver() = default;
    virtual void OnPositionChanged(
        std::int64_t previousTime, std::int64_t newTime, ITimelineMarker::Type type, std::uint16_t id)
        = 0;
    virtual void OnDragStarted(ITimelineMarker::Type type, std::uint16_t id) = 0;
    virtual void OnDragFinished(ITimelineMarker::Type type, std::uint16_t id) = 0;
    virtual void OnCutClicked() = 0;
    virtual void OnDeleteClicked(std::uint16_t id) = 0;
    virtual void OnTimeEdited(std::int64_t time) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
