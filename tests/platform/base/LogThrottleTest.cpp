/*
 * Checks a throttle that admits a first run of calls and then one call per fixed interval, telling
 * each admitted caller how many were dropped just before it.
 */
#include "base/LogControl/LogThrottle.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Zelmar::Logging::LogThrottle;

namespace {

TEST(LogThrottle, WritesTheFirstLinesThenOneInEverySoManyWithTheCountLeftOut)
{
    LogThrottle throttle(3, 10);
    std::vector<long long> written;
    // With 3 and 10, calls 1 to 3 pass, then 13, 23 and 33. Calls 4 to 12 are the nine left out
    // before 13.
    for (int i = 1; i <= 33; ++i) {
        long long leftOut = -1;
        if (throttle.Admit(&leftOut)) {
            written.push_back(i);
            EXPECT_EQ(leftOut, i <= 3 ? 0 : 9) << i;
        }
    }
    EXPECT_EQ(written, (std::vector<long long> { 1, 2, 3, 13, 23, 33 }));
    EXPECT_EQ(LogThrottle::LeftOutNote(0), "");
    EXPECT_EQ(LogThrottle::LeftOutNote(9), " (9 such lines before this one not logged)");
}

TEST(LogThrottle, CountsEveryCallFromEveryThreadOnce)
{
    LogThrottle throttle(20, 100);
    std::atomic<int> admitted { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                long long leftOut = 0;
                admitted += throttle.Admit(&leftOut) ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Integer division gives 7980 / 100 = 79, so 99 in total however the threads interleave.
    EXPECT_EQ(admitted, 20 + (8000 - 20) / 100);
}

} // namespace
