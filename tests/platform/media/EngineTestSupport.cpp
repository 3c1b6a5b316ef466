/*
 * Helpers for tests that drive the engine: filling a job input by probing a media file, running a
 * job to its result, and listing the files of a folder. RunJob turns the runner's callbacks into a
 * blocking call: they write into a shared outcome under a mutex, and a condition variable wakes
 * the waiting test.
 */
#include "EngineTestSupport.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDirIterator>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {
// Encoders report statistics for every run; only errors help when a test fails.
const bool QuietLibav = (av_log_set_level(AV_LOG_ERROR), true);
} // namespace

namespace Zelmar {
namespace Test {

Proc::JobInput InputOf(const std::string& path)
{
    Proc::JobInput input;
    input.path = path;
    AVFormatContext* context = nullptr;
    // On failure libavformat frees the context itself, so there is nothing to close; the caller
    // gets the path with no streams added.
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) {
        return input;
    }
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVCodecParameters* parameters = context->streams[i]->codecpar;
            // Cover art is also a video stream, so it is passed over; otherwise a picture placed
            // first would be taken for the video.
            if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && input.videoStream < 0
                && !(context->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                input.videoStream = int(i);
            } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
                input.audioStreams.push_back(int(i));
            } else if (parameters->codec_type == AVMEDIA_TYPE_SUBTITLE) {
                Proc::SubtitleTrack track;
                track.streamIndex = int(i);
                input.subtitleTracks.push_back(track);
            }
        }
    }
    avformat_close_input(&context);
    return input;
}

RunOutcome RunJob(Proc::TranscodeJob job, const std::string& temporaryDir, std::chrono::seconds timeout,
    const std::function<void(int percent, int remaining)>& onProgress)
{
    RunOutcome outcome;
    std::mutex mutex;
    std::condition_variable done;
    {
        // The inner block destroys the runner before outcome is returned, while the mutex and
        // condition variable its callbacks refer to still exist.
        Proc::JobRunner runner;
        runner.SetTemporaryDir(temporaryDir);
        runner.SetProgressCallback([&](int percent, int remaining) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                outcome.progress.emplace_back(percent, remaining);
            }
            // Called with the mutex released, so a slow callback does not hold up the waiting
            // thread.
            if (onProgress) {
                onProgress(percent, remaining);
            }
        });
        runner.SetResultCallback([&](const Proc::JobResult& result) {
            std::lock_guard<std::mutex> lock(mutex);
            outcome.result = result;
            ++outcome.results;
            done.notify_all();
        });
        runner.Start(std::move(job));
        std::unique_lock<std::mutex> lock(mutex);
        // The count is tested before waiting, so a result that came before this line is not
        // missed.
        const bool arrived = done.wait_for(lock, timeout, [&] { return outcome.results > 0; });
        EXPECT_TRUE(arrived) << "the job gave no result in time";
    }
    return outcome;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.push_back(QDir(QString::fromStdString(folder)).relativeFilePath(it.next()).toStdString());
    }
    return files;
}

} // namespace Test
} // namespace Zelmar
