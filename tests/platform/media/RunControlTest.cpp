/*
 * Runs real transcodes of a two-second clip and steers them midway with Pause, Resume, Stop,
 * Abort, a second Start or destruction. Most steering starts from the progress callback, since a
 * report above 0 percent shows that the job is under way. The result callback stores each result
 * under the mutex and wakes the test waiting in WaitForResult. Tests that look for leftover files,
 * or read what a callback collected without a lock, first destroy the runner so that its work is
 * over.
 */
#include "EngineTestSupport.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

// A runner with a job long enough to be caught midway, and what came back from it.
class RunControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VideoSpec spec;
        spec.seconds = 2.0;
        source = fixture.Make(spec);
        job.inputs.push_back(InputOf(source));
        job.muxer = "matroska";
        job.video.encoder = "libx264";
        job.audio.encoder = "aac";
        target = folder.filePath("out.mkv").toStdString();
        job.outputPaths = { target };
        runner = std::make_unique<Proc::JobRunner>();
        runner->SetTemporaryDir(temporary());
        runner->SetResultCallback([this](const Proc::JobResult& result) {
            std::lock_guard<std::mutex> lock(mutex);
            results.push_back(result);
            changed.notify_all();
        });
    }

    std::string temporary() const { return folder.filePath("temp").toStdString(); }

    // The predicate looks at results itself, so a result that came before the wait began is still
    // seen. Gives false when none has come after 60 seconds.
    bool WaitForResult()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return !results.empty(); });
    }

    // Call this only once the runner is gone: a file it was still about to remove would count as
    // left over.
    void ExpectNothingLeft()
    {
        EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
        EXPECT_TRUE(FilesIn(temporary()).empty());
    }

    MediaFixture fixture;
    QTemporaryDir folder;
    std::string source;
    std::string target;
    Proc::TranscodeJob job;
    std::unique_ptr<Proc::JobRunner> runner;
    // Guards results while a callback may add to it; after runner.reset() the tests read it
    // without the lock.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Proc::JobResult> results;
};

struct EndCase {
    const char* name;
    // True calls Abort, false calls Stop. Both end with the error OPERATION_ABORTED, so only the
    // outcome tells them apart.
    bool abort;
    Proc::JobResult::Outcome outcome;
    // The encoder caught midway; libx265 holds the most pictures when it is closed early.
    const char* encoder;
};

class RunEndTest : public RunControlTest, public ::testing::WithParamInterface<EndCase> { };

TEST_P(RunEndTest, EndsMidFileWithOneResultAndNoFile)
{
    if (!MediaFixture::HasEncoder(GetParam().encoder)) {
        GTEST_SKIP() << "this libavcodec has no " << GetParam().encoder;
    }
    job.video.encoder = GetParam().encoder;
    // Halfway, when the encoder holds pictures it has not given back yet.
    runner->SetProgressCallback([this](int percent, int) {
        // Every report from 50 to 99 percent makes the call again, so the runner has to take
        // repeated Stop or Abort calls and still give one result. At 100 there would be nothing
        // left to interrupt.
        if (percent >= 50 && percent < 100) {
            GetParam().abort ? runner->Abort() : runner->Stop();
        }
    });
    runner->Start(job);
    ASSERT_TRUE(WaitForResult());
    // A result having arrived is not taken to mean that the runner is idle, so that is waited for
    // separately. Only after the reset is the count of results final.
    ASSERT_TRUE(runner->WaitUntilIdle(std::chrono::seconds(10)));
    runner.reset();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, GetParam().outcome);
    EXPECT_EQ(results[0].error.GetErrorCode(), Proc::OPERATION_ABORTED);
    EXPECT_TRUE(results[0].outputs.empty());
    ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Engine, RunEndTest,
    ::testing::Values(EndCase { "Stop", false, Proc::JobResult::Outcome::Stopped, "libx264" },
        EndCase { "Abort", true, Proc::JobResult::Outcome::Aborted, "libx264" },
        EndCase { "StopHevc", false, Proc::JobResult::Outcome::Stopped, "libx265" }),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(RunControlTest, PauseHoldsTheRunAndResumeFinishesIt)
{
    std::atomic<int> reports { 0 };
    std::atomic<bool> paused { false };
    runner->SetProgressCallback([&](int percent, int) {
        ++reports;
        // exchange gives back the old value, so only the first report above 0 pauses. Without it,
        // a report after Resume would pause the run again and no result would come.
        if (percent > 0 && !paused.exchange(true)) {
            runner->Pause();
        }
    });
    runner->Start(job);
    // Gives the first report about one second, 500 rounds of 2 ms, before the assertion below
    // fails.
    for (int i = 0; i < 500 && !paused; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(paused);
    // The callback counts a report before it sets paused, so this number already includes the
    // report that paused the run.
    const int atPause = reports;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(reports, atPause) << "progress went on while paused";
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(results.empty());
    }
    runner->Resume();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(results[0].outcome, Proc::JobResult::Outcome::Succeeded) << results[0].error.GetErrorDescription();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(target)));
}

TEST_F(RunControlTest, StopWhilePausedEndsTheRun)
{
    runner->SetProgressCallback([&](int percent, int) {
        if (percent > 0) {
            runner->Pause();
        }
    });
    runner->Start(job);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Nothing calls Resume in this test, so Stop has to end a held run by itself.
    runner->Stop();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(results[0].outcome, Proc::JobResult::Outcome::Stopped);
    runner.reset();
    ExpectNothingLeft();
}

TEST_F(RunControlTest, DestroyingTheRunnerMidFileJoinsWithoutCallingBack)
{
    std::atomic<bool> started { false };
    runner->SetProgressCallback([&](int percent, int) {
        if (percent > 0) {
            started = true;
        }
    });
    runner->Start(job);
    for (int i = 0; i < 1000 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Destroys the runner with no Stop or Abort before it. The empty results afterwards show that
    // the result callback ran neither earlier nor during the destruction.
    runner.reset();
    EXPECT_TRUE(results.empty());
    ExpectNothingLeft();
}

TEST_F(RunControlTest, ProgressRisesToOneHundredAndTheEstimateSettles)
{
    std::vector<std::pair<int, int>> progress;
    runner->SetProgressCallback([&](int percent, int remaining) { progress.emplace_back(percent, remaining); });
    runner->Start(job);
    ASSERT_TRUE(WaitForResult());
    // The progress vector has no lock, so it is read only when the runner is gone and no callback
    // can add to it.
    runner.reset();
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) {
        // Equal neighbours pass, as with 40 followed by 40; only a fall fails.
        EXPECT_GE(progress[i].first, progress[i - 1].first);
    }
    EXPECT_EQ(progress.back(), std::make_pair(100, 0));
    EXPECT_EQ(progress.front().second, -1) << "no estimate before anything is known";
    for (const auto& step : progress) {
        // The unknown estimate, -1, passes this bound too; it is there to catch estimates far too
        // long for so short a clip.
        EXPECT_LT(step.second, 60);
    }
}

TEST_F(RunControlTest, ResultCallbackMayStartTheNextJob)
{
    Proc::TranscodeJob second = job;
    const std::string secondTarget = folder.filePath("second.mkv").toStdString();
    second.outputPaths = { secondTarget };
    std::atomic<int> count { 0 };
    runner->SetResultCallback([&](const Proc::JobResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        results.push_back(result);
        if (++count == 1) {
            // Start is called with the mutex held, so it must return without waiting for the
            // second result, whose callback needs the same mutex. The count keeps that second
            // result from starting a third run.
            runner->Start(second);
        }
        changed.notify_all();
    });
    runner->Start(job);
    std::unique_lock<std::mutex> lock(mutex);
    // The first result also notifies, but the predicate sends the wait on until there are two. The
    // lock is held again afterwards, so results is read under it.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return results.size() == 2; }));
    EXPECT_EQ(results[1].outcome, Proc::JobResult::Outcome::Succeeded);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(secondTarget)));
}

TEST_F(RunControlTest, StartingWhileRunningIsRefused)
{
    runner->SetProgressCallback([&](int percent, int) {
        if (percent > 0) {
            // Holding the first job keeps it from finishing before the second Start, which has to
            // meet a runner that is still busy.
            runner->Pause();
        }
    });
    runner->Start(job);
    EXPECT_THROW(runner->Start(job), std::logic_error);
    runner->Resume();
    runner->Abort();
    ASSERT_TRUE(WaitForResult());
    // The refused Start must leave no result of its own, so the only one belongs to the first job.
    EXPECT_EQ(results.size(), 1u);
}

} // namespace
