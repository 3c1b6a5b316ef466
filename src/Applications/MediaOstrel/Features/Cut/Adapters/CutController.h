/*
 * Declares a cut controller that adds, reverts and reapplies deleted pieces of an item and reports
 * each outcome to its observers, with the working state hidden behind m_impl.
 */
#pragma once

#include "Features/Cut/UseCases/ICutController.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar::Ostrel {
namespace Entities {
class IItem;
}

namespace Adapters {

// The cut controller over one item, given at construction (it may hold no file).
class CutController : public UseCases::ICutController {
public:
    // In the unit of the interval times, where 30 days are 2592000000000, so this is 4.2
    // milliseconds.
    static constexpr std::int64_t MinIntervalDuration = 4200;

    explicit CutController(const std::shared_ptr<Entities::IItem>& item);
    ~CutController() override;
    CutController(const CutController&) = delete;
    CutController& operator=(const CutController&) = delete;

    void RegisterEventHandler(UseCases::ICutControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICutControllerObserver* observer) override;

    void AddIntervals(const std::vector<Interval>& intervals) override;
    void RevertLastInterval() override;
    void ApplyNextInterval() override;
    std::int64_t GetMinIntervalDuration() const override;
    std::vector<Interval> GetIntervals() const override;
    void Reset() override;
    void Clear() override;

private:
    class Impl;
    // Declared before m_impl, which is given its address, so the list is built first and destroyed
    // last.
    Core::EventHandlerList<UseCases::ICutControllerObserver> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Adapters
} // namespace Zelmar::Ostrel
