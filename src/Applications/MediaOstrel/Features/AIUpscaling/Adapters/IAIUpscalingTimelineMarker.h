#pragma once

#include "Features/AIUpscaling/Adapters/ITimelineMarkerEventObserver.h"
#include "base/Core/EventPublisher.h"

#include <cstdint>

class QString;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The thumb of the timeline with its time edit.
class IAIUpscalingTimelineMarker : public Core::EventPublisher<ITimelineMarkerEventObserver> {
public:
    ~IAIUpscalingTimelineMarker() override = default;
    virtual std::int64_t GetTime() = 0;
    virtual void SetTime(std::int64_t timeUs) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual bool IsDragging() = 0;
    virtual void SetTimeFormat(const QString& format) = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
