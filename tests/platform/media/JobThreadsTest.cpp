#include "EngineTestSupport.h"

#include "media/Engine/MediaSource.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/TranscodeSession.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <thread>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

int ThreadsOfThisProcess()
{
    std::error_code error;
    const std::filesystem::directory_iterator tasks("/proc/self/task", error);
    return error ? 0 : int(std::distance(tasks, std::filesystem::directory_iterator()));
}

// The most threads the process had while the job ran, beyond those it had before.
int ThreadsAddedByRun(const Proc::TranscodeJob& job, const std::string& temporary)
{
    const int before = ThreadsOfThisProcess();
    int most = before;
    Proc::RunControl control;
    Proc::TranscodeSession session(
        job, ioPath(temporary), control, [&](int, int) { most = std::max(most, ThreadsOfThisProcess()); });
    session.Run();
    return most - before;
}

class JobThreadsTest : public ::testing::Test {
protected:
    Proc::TranscodeJob JobTo(const std::string& name) const
    {
        Proc::TranscodeJob job;
        job.inputs = { InputOf(source) };
        job.muxer = "mp4";
        job.outputPaths = { ioPath(folder.filePath(QString::fromStdString(name)).toStdString()) };
        job.video.encoder = "libx264";
        job.video.width = 640;
        job.video.height = 480;
        job.audio.encoder = "aac";
        return job;
    }

    std::string Temporary() const { return work.filePath("temp").toStdString(); }

    MediaFixture fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
    std::string source = fixture.Make(VideoSpec {});
};

// An item of a batch shares the machine with the others in flight: its decoders, filter graphs
// and encoder keep to the threads it was given instead of each starting one per core.
TEST_F(JobThreadsTest, AJobGivenFewThreadsStartsFewWhereverTheyWork)
{
    Proc::TranscodeJob job = JobTo("limited.mp4");
    job.threads = 2;
    // Decoder, video and audio graphs, encoder and its look-ahead: a few threads each at most.
    EXPECT_LE(ThreadsAddedByRun(job, Temporary()), 4 * job.threads + 2);

    const ProbedFile output = MediaProbe::Probe(job.outputPaths.front().ToUtf8());
    ASSERT_TRUE(output.opened) << output.error;
    ASSERT_FALSE(output.streams.empty());
    EXPECT_EQ(output.streams.front().codec, "h264");
    EXPECT_EQ(output.streams.front().width, 640);
    EXPECT_NEAR(output.seconds, MediaProbe::Probe(source).seconds, 0.05);
}

TEST_F(JobThreadsTest, AJobAloneStillUsesEveryCore)
{
    if (std::thread::hardware_concurrency() < 8) {
        GTEST_SKIP() << "too few cores to tell a job alone from a limited one";
    }
    Proc::TranscodeJob job = JobTo("alone.mp4");
    EXPECT_GT(ThreadsAddedByRun(job, Temporary()), int(std::thread::hardware_concurrency()));
}

// In a batch every item in flight holds its decoder's threads: a small picture decodes on one,
// a large one still on several.
TEST_F(JobThreadsTest, ADecoderTakesTheThreadsItsPictureNeeds)
{
    struct Case {
        AVMediaType type;
        int width, height, threads, expected;
    };
    for (const Case& c : { Case { AVMEDIA_TYPE_VIDEO, 320, 240, 6, 1 }, Case { AVMEDIA_TYPE_VIDEO, 640, 360, 3, 1 },
             Case { AVMEDIA_TYPE_VIDEO, 1280, 720, 6, 4 }, Case { AVMEDIA_TYPE_VIDEO, 1920, 1080, 3, 3 },
             Case { AVMEDIA_TYPE_VIDEO, 320, 240, 0, 0 }, Case { AVMEDIA_TYPE_VIDEO, 0, 0, 5, 5 },
             Case { AVMEDIA_TYPE_AUDIO, 0, 0, 4, 4 } }) {
        AVCodecParameters stream {};
        stream.codec_type = c.type;
        stream.width = c.width;
        stream.height = c.height;
        EXPECT_EQ(Proc::MediaSource::DecoderThreads(stream, c.threads), c.expected)
            << c.width << "x" << c.height << " given " << c.threads;
    }

    Proc::RunControl control;
    Proc::MediaSource opened(ioPath(source), control);
    opened.SetThreads(6);
    int video = -1;
    for (unsigned i = 0; i < opened.Context()->nb_streams; ++i) {
        if (opened.Context()->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            video = int(i);
        }
    }
    ASSERT_GE(video, 0);
    EXPECT_EQ(opened.OpenDecoder(video)->thread_count, 1);
}

} // namespace
