#include "base/OsUtil/ProcessInfo.h"

#include <gtest/gtest.h>

TEST(ProcessInfo, InitializationTimeIsTheAgeOfThisProcess)
{
    // The test process started moments ago: a positive time well under a minute, in
    // microseconds (a unit slip to seconds or nanoseconds lands far outside).
    const std::int64_t first = Zelmar::Core::getProcessInitializationTime();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 60 * 1000 * 1000);
    EXPECT_GE(Zelmar::Core::getProcessInitializationTime(), first);
}

TEST(ProcessInfo, AppBitsIsThePointerWidth)
{
    EXPECT_EQ(Zelmar::Core::AppBits(), std::to_string(sizeof(void*) * 8));
}
