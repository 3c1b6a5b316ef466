/*
 * Checks how a start of the program is classed as first, normal or update. Run imitates one start,
 * and the settings store kept by the fixture carries the recorded version and launch count from
 * one run to the next. A read-write run records what it saw, so the order of runs within a test
 * decides the results.
 */
#include "support/InMemorySettingsManager.h"

#include "app/AppCore/CustomizationManager.h"
#include "app/LaunchType/LaunchTypeProcessor.h"

#include <gmock/gmock.h>

using namespace Zelmar::App;

namespace {

class FixedClock : public Zelmar::Time::ISystemClock {
public:
    std::chrono::system_clock::time_point Now() const override { return {}; }
    // Set by a test between runs, so that a recorded launch time can be told from a later one.
    std::int64_t NowMicroseconds() const override { return now; }
    std::int64_t now = 1000;
};

class LaunchTypeAcrossRuns : public ::testing::Test {
protected:
    // One start of the program: the processor decides, then the launch counter counts the run.
    int Run(int accessMode = LaunchTypeReadWrite)
    {
        // The processor must be built before the counter is raised: with the count already at 1
        // and no version recorded, a first start would look like an update.
        const LaunchTypeProcessor processor(settings, settings, customization, clock, accessMode);
        if (accessMode == LaunchTypeReadWrite) {
            settings->SetInt64("TotalProgramExecutionsCount", settings->GetInt64("TotalProgramExecutionsCount", 0) + 1);
        }
        return processor.getApplicationLaunchType();
    }

    std::shared_ptr<InMemorySettingsManager> settings = std::make_shared<InMemorySettingsManager>();
    std::shared_ptr<CustomizationManager> customization
        = std::make_shared<CustomizationManager>("VideoOstrelCustom.ini", nullptr, nullptr, nullptr, 0);
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>();
};

TEST_F(LaunchTypeAcrossRuns, FirstThenNormal)
{
    EXPECT_EQ(Run(), LaunchTypeFirstStart);
    clock->now = 2000;
    EXPECT_EQ(Run(), LaunchTypeNormal);
    // Still 1000, the time of the first run, although the clock has moved on to 2000.
    EXPECT_EQ(LaunchTypeProcessor(settings, settings, customization, clock, LaunchTypeReadOnly).getFirstLaunchTime(), 1000);
}

TEST_F(LaunchTypeAcrossRuns, OtherRecordedVersionIsAnUpdateOnce)
{
    Run();
    // Replaces the version that the first run recorded. The next run reports an update and records
    // the current version, so the run after it is normal.
    settings->SetString(LaunchTypeProcessor::LastVersionKey, "0.9.0.0");
    EXPECT_EQ(Run(), LaunchTypeUpdate);
    EXPECT_EQ(Run(), LaunchTypeNormal);
}

TEST_F(LaunchTypeAcrossRuns, CountedLaunchWithoutRecordedVersionIsAnUpdate)
{
    settings->SetInt64("TotalProgramExecutionsCount", 7);
    EXPECT_EQ(Run(), LaunchTypeUpdate);
}

TEST_F(LaunchTypeAcrossRuns, ReadOnlyDecidesWithoutRecording)
{
    EXPECT_EQ(Run(LaunchTypeReadOnly), LaunchTypeFirstStart);
    // The first read-only run left neither a version nor a count behind, so the second gets the
    // same answer.
    EXPECT_EQ(Run(LaunchTypeReadOnly), LaunchTypeFirstStart);
    EXPECT_FALSE(settings->Contains(LaunchTypeProcessor::LastVersionKey));
}

} // namespace
