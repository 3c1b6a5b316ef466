#include "Statistics/AppLaunchCounter.h"
#include "support/FreshProcess.h"
#include "support/InMemorySettingsManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Zelmar::Ostrel::AppLaunchCounter;
using Zelmar::Test::ExpectInFreshProcess;

// The counter is one per process and stays once made: each case needs a process in which it was
// never made, and leaves none made in this one.
TEST(AppLaunchCounterDeathTest, CountsEachProcessOnceAndRefusesUseBeforeItsStart)
{
    ExpectInFreshProcess([] {
        EXPECT_THROW(AppLaunchCounter::GetInstance(), std::logic_error);
        EXPECT_THROW(AppLaunchCounter::Initialize(nullptr), std::invalid_argument);

        auto settings = std::make_shared<InMemorySettingsManager>();
        settings->SetInt64("TotalProgramExecutionsCount", 4);
        AppLaunchCounter::Initialize(settings);
        EXPECT_EQ(AppLaunchCounter::GetInstance().GetTotalLaunchCount(), 5);

        AppLaunchCounter::Initialize(settings);
        EXPECT_EQ(AppLaunchCounter::GetInstance().GetTotalLaunchCount(), 5) << "a second Initialize counts nothing";
        EXPECT_EQ(settings->GetInt64("TotalProgramExecutionsCount", 0), 5);
    });
}

TEST(AppLaunchCounterDeathTest, FirstStartStoresOne)
{
    ExpectInFreshProcess([] {
        auto settings = std::make_shared<InMemorySettingsManager>();
        AppLaunchCounter::Initialize(settings);
        EXPECT_EQ(AppLaunchCounter::GetInstance().GetTotalLaunchCount(), 1);
        EXPECT_EQ(settings->GetInt64("TotalProgramExecutionsCount", 0), 1);
    });
}
