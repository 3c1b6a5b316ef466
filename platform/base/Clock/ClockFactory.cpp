/*
 * Hands out the operating system's wall clock behind ISystemClock with shared ownership; its
 * microsecond reading is derived from its own Now(), so both readings come from one source.
 */
#include "base/Clock/ClockFactory.h"

namespace Zelmar::Time {

namespace {

class SystemClock final : public ISystemClock {
public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }

    std::int64_t NowMicroseconds() const override
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(Now().time_since_epoch()).count();
    }
};

} // namespace

std::shared_ptr<ISystemClock> ClockFactory::CreateSystemClock() const
{
    return std::make_shared<SystemClock>();
}

} // namespace Zelmar::Time
