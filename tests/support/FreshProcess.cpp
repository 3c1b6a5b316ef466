#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Zelmar {
namespace Test {

void ExpectInFreshProcess(const std::function<void()>& checks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The failures inside are told on the fresh process's output; its exit status carries them.
    EXPECT_EXIT(
        {
            checks();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace Test
} // namespace Zelmar
