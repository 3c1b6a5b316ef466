/*
 * Compares SteadyClock and the factory's system clock with the matching std::chrono clocks, using
 * bounds wide enough for a busy machine.
 */
#include "base/Clock/ClockFactory.h"
#include "base/Clock/SteadyClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Zelmar::Time;

TEST(SteadyClock, ReadsMicroseconds)
{
    const SteadyClock clock;
    const auto before = std::chrono::steady_clock::now();
    const std::int64_t first = clock.Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::int64_t second = clock.Now();
    // Measured from before the first reading until after the second, so it encloses both and gives
    // an upper bound however long the sleep overruns. The lower bound is the 20 ms sleep, 20000
    // microseconds.
    const auto elapsed
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
    EXPECT_GE(second - first, 20000);
    // Each reading is truncated to whole microseconds, hence the one of slack.
    EXPECT_LE(second - first, elapsed.count() + 1);
}

TEST(ClockFactory, SystemClockReadsTheWallClock)
{
    const auto clock = ClockFactory().CreateSystemClock();
    ASSERT_TRUE(clock);
    const std::int64_t expected
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    // The tolerance is 5e6 microseconds, the same five seconds that the next check allows in whole
    // seconds.
    EXPECT_NEAR(static_cast<double>(clock->NowMicroseconds()), static_cast<double>(expected), 5e6);
    EXPECT_NEAR(static_cast<double>(std::chrono::system_clock::to_time_t(clock->Now())),
        static_cast<double>(std::time(nullptr)), 5);
}
