#include "Statistics/AppLaunchCounter.h"
#include "support/InMemorySettingsManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Zelmar::Ostrel::AppLaunchCounter;

// One process, one counter: the cases run in order inside one test.
TEST(AppLaunchCounter, CountsEachProcessOnceAndRefusesUseBeforeItsStart)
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
}

TEST(AppLaunchCounter, FirstStartStoresOne)
{
    auto settings = std::make_shared<InMemorySettingsManager>();
    AppLaunchCounter::Initialize(settings);
    EXPECT_EQ(AppLaunchCounter::GetInstance().GetTotalLaunchCount(), 1);
}
