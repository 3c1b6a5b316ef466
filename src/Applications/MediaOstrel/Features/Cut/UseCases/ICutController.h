#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Zelmar::Ostrel::UseCases {

class ICutControllerObserver;

// Writes the pieces cut out of one item into the item's cut filter and keeps them as a history
// that can be stepped back and forth. Times are microseconds. GUI thread only.
class ICutController : public Core::EventPublisher<ICutControllerObserver> {
public:
    static constexpr std::int64_t Unset = std::numeric_limits<std::int64_t>::min();

    struct Interval {
        std::int64_t start = 0;
        std::int64_t end = 0;
        // Carried along for the filter; never read here.
        std::int64_t offset = Unset;
    };

    enum class Status { Success = 0, NoItem = 1 };

    ~ICutController() override = default;

    virtual void AddIntervals(const std::vector<Interval>& intervals) = 0;
    // Needs a piece in force.
    virtual void RevertLastInterval() = 0;
    // Needs a reverted piece.
    virtual void ApplyNextInterval() = 0;
    // The shortest piece, and the shortest part of a file that must remain.
    virtual std::int64_t GetMinIntervalDuration() const = 0;
    virtual std::vector<Interval> GetIntervals() const = 0;
    // Forgets everything and takes the cut filter off the item.
    virtual void Reset() = 0;
    // Forgets everything; the item keeps its filter.
    virtual void Clear() = 0;
};

class ICutControllerObserver {
public:
    virtual void OnIntervalsAdded(ICutController::Status status, const std::vector<ICutController::Interval>& intervals,
        std::int64_t durationBefore, std::int64_t durationAfter)
        = 0;
    virtual void OnLastIntervalReverted(ICutController::Status status, std::int64_t duration) = 0;
    virtual void OnNextIntervalApplied(ICutController::Status status, std::int64_t duration) = 0;
    virtual ~ICutControllerObserver() = default;
};

} // namespace Zelmar::Ostrel::UseCases
