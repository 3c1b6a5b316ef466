#include "Statistics/AppLaunchCounter.h"
#include "support/InMemorySettingsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using Zelmar::Ostrel::AppLaunchCounter;

// The counter is one per process, and once made it stays for the rest of it: the cases that
// need a process in which it was never made run in a fresh one (the "threadsafe" style of death
// test starts the test program again for the statement), and count nothing in this one.
class AppLaunchCounterDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Ends the fresh process with the verdict of what ran in it.
    static void EndProcess() { std::exit(::testing::Test::HasFailure() ? 1 : 0); }
};

TEST_F(AppLaunchCounterDeathTest, CountsEachProcessOnceAndRefusesUseBeforeItsStart)
{
    EXPECT_EXIT(
        {
            EXPECT_THROW(AppLaunchCounter::GetInstance(), std::logic_error);
            EXPECT_THROW(AppLaunchCounter::Initialize(nullptr), std::invalid_argument);

            auto settings = std::make_shared<InMemorySettingsManager>();
            settings->SetInt64("TotalProgramExecutionsCount", 4);
            AppLaunchCounter::Initialize(settings);
            EXPECT_EQ(AppLaunchCounter::GetInstance().GetTotalLaunchCount(), 5);

            AppLaunchCounter::Initialize(settings);
            EXPECT_EQ(AppLaunchCounter::GetInstance().GetTotalLaunchCount(), 5) << "a second Initialize counts nothing";
            EXPECT_EQ(settings->GetInt64("TotalProgramExecutionsCount", 0), 5);
            EndProcess();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AppLaunchCounterDeathTest, FirstStartStoresOne)
{
    EXPECT_EXIT(
        {
            auto settings = std::make_shared<InMemorySettingsManager>();
            AppLaunchCounter::Initialize(settings);
            EXPECT_EQ(AppLaunchCounter::GetInstance().GetTotalLaunchCount(), 1);
            EXPECT_EQ(settings->GetInt64("TotalProgramExecutionsCount", 0), 1);
            EndProcess();
        },
        ::testing::ExitedWithCode(0), "");
}
