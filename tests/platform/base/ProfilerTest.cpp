/*
 * Exercises a profiler that keeps separate samples for each thread. A SampleGuard opens a named
 * sample and closes it when its scope ends, add records a duration measured elsewhere, and commit
 * fixes the time of a sample that is still open. flushThisThread hands over the calling thread's
 * samples, after which finished ones are gone. The fixture turns the samples into one short
 * string, so a test can compare order, nesting and running state at once.
 */
#include "base/Profiler/Profiler.h"
#include "base/Profiler/SampleGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using Zelmar::Profiler::getProfiler;
using Zelmar::Profiler::Profiler;
using Zelmar::Profiler::Results;
using Zelmar::Profiler::SampleGuard;

namespace {

class ProfilerTest : public ::testing::Test {
protected:
    // Each test starts from an empty profile of this thread.
    void SetUp() override { Profiler::flushThisThread(); }

    // Flushing consumes the finished samples, so a test that needs the result twice must keep it.
    // A thread without an entry gives an empty list.
    static std::vector<Results::Sample> Flush()
    {
        const Results results = Profiler::flushThisThread();
        const Results::ThreadEntry* entry = results.find(std::this_thread::get_id());
        return entry ? entry->samples : std::vector<Results::Sample>();
    }

    // Writes one dot per level of depth, the name, a star if the sample still runs, and a space.
    // "STILL_OPEN* .DONE " is an open sample with a finished one inside it.
    static std::string Shape(const std::vector<Results::Sample>& samples)
    {
        std::string text;
        for (const Results::Sample& sample : samples) {
            text += std::string(static_cast<size_t>(sample.depth), '.') + sample.name
                + (sample.finished ? "" : "*") + " ";
        }
        return text;
    }
};

TEST_F(ProfilerTest, NestedSamplesAreReportedInOpeningOrderWithTheirDepth)
{
    getProfiler().add("PROCESS_INIT", 1500us);
    {
        SampleGuard main("MAIN");
        {
            SampleGuard create("CREATE");
        }
        SampleGuard init("INIT");
        // INIT is still open here, so the added sample lands at depth 2 beneath it. CREATE has
        // closed, which is why INIT is its sibling.
        getProfiler().add("MEASURED", std::chrono::milliseconds(2));
    }
    const auto samples = Flush();
    EXPECT_EQ(Shape(samples), "PROCESS_INIT MAIN .CREATE .INIT ..MEASURED ");
    EXPECT_EQ(samples[0].duration, 1500us);
    EXPECT_EQ(samples[4].duration, 2000us);
    // MEASURED is left out of the sum because its 2 ms were only stated, not spent inside MAIN.
    EXPECT_GE(samples[1].duration, samples[2].duration + samples[3].duration);
}

TEST_F(ProfilerTest, CommitFixesTheTimeWhileTheSampleStaysOpen)
{
    {
        SampleGuard outer("OUTER");
        // Committing before the sleep keeps those 20 ms out of OUTER's time, yet INNER must still
        // nest inside it.
        getProfiler().commit();
        std::this_thread::sleep_for(20ms);
        SampleGuard inner("INNER");
    }
    const auto samples = Flush();
    ASSERT_EQ(Shape(samples), "OUTER .INNER ");
    EXPECT_LT(samples[0].duration, 20ms);
}

TEST_F(ProfilerTest, EachCommitTakesTheInnermostSampleNotYetCommitted)
{
    SampleGuard outer("OUTER");
    SampleGuard inner("INNER");
    std::this_thread::sleep_for(5ms);
    // The first call takes INNER, the second OUTER, and the third finds nothing left. Neither name
    // gets a star although both guards are still alive.
    getProfiler().commit();
    getProfiler().commit();
    getProfiler().commit();
    const auto samples = Flush();
    EXPECT_EQ(Shape(samples), "OUTER .INNER ");
    EXPECT_GE(samples[0].duration, samples[1].duration);
}

TEST_F(ProfilerTest, OpenSamplesAreReportedAsRunningAndRecordedAgainWhenTheyEnd)
{
    // Held by pointer so that the sample can be ended between two flushes.
    auto outer = std::make_unique<SampleGuard>("STILL_OPEN");
    {
        SampleGuard done("DONE");
    }
    EXPECT_EQ(Shape(Flush()), "STILL_OPEN* .DONE ");
    outer.reset();
    EXPECT_EQ(Shape(Flush()), "STILL_OPEN ");
    EXPECT_EQ(Shape(Flush()), "");
}

TEST_F(ProfilerTest, ClosingOrCommittingWithNothingOpenDoesNothing)
{
    getProfiler().close();
    getProfiler().commit();
    EXPECT_EQ(Shape(Flush()), "");
}

TEST_F(ProfilerTest, EveryThreadHasItsOwnProfile)
{
    SampleGuard here("HERE");
    std::thread::id otherId;
    Results other;
    std::thread worker([&]() {
        otherId = std::this_thread::get_id();
        {
            SampleGuard there("THERE");
        }
        // The worker has to flush its own profile, since the call covers only the calling thread.
        // The main thread reads the result after the join.
        other = Profiler::flushThisThread();
    });
    worker.join();

    const Results mine = Profiler::flushThisThread();
    EXPECT_EQ(mine.threads.size(), 1u);
    EXPECT_EQ(mine.find(otherId), nullptr);
    ASSERT_NE(other.find(otherId), nullptr);
    EXPECT_EQ(Shape(other.find(otherId)->samples), "THERE ");
    EXPECT_EQ(Shape(mine.find(std::this_thread::get_id())->samples), "HERE* ");
}

TEST_F(ProfilerTest, ReportHasOneIndentedLinePerSample)
{
    Results results;
    Results::ThreadEntry& entry = results.findOrAdd(std::this_thread::get_id());
    entry.samples.push_back({"Launch", 0, 12345us, true});
    entry.samples.push_back({"Main window show", 1, 250us, false});
    // A second lookup of the same thread must return the existing entry and not add another.
    EXPECT_EQ(&results.findOrAdd(std::this_thread::get_id()), &entry);

    const std::string report = Profiler::makeReport(results);
    // The indent is two spaces plus two per level of depth, and microseconds become milliseconds
    // with three decimals, so 12345 gives 12.345.
    EXPECT_NE(report.find("\n  Launch: 12.345 ms\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\n    Main window show: 0.250 ms (running)\n"), std::string::npos) << report;
}

} // namespace
