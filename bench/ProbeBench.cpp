// Analyses many files through the conversion list and its worker pool, then runs ffprobe on each
// file in turn, and prints both times and their ratio.
//   bench_ProbeBench [file count] [ffprobe path]

#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModel.h"

#include "support/MediaFixture.h"

#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Times one set of media copies twice, first through the model's queue, then with one ffprobe
// process per file. main makes the copies before either clock starts, gives the model its queue
// before adding the files, and polls until the model is no longer busy. RunFfprobe blocks until
// its child ends, so the second time is the sum of single runs.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The file name goes to ffprobe as one argument; no shell sees it.
bool RunFfprobe(const std::string& ffprobe, const std::string& file)
{
    std::vector<std::string> arguments = { ffprobe, "-v", "error", "-show_format", "-show_streams", file };
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // These pointers reach into the strings of arguments, which must stay unchanged until the
        // spawn.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Discards the child's standard output, which keeps its reports out of the printed results;
    // its errors still show.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so ffprobe must be a path to the program. A nonzero result
    // means there is no child to wait for.
    const int spawned = posix_spawn(&pid, ffprobe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code and counts as failed, as does a nonzero code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const std::string ffprobe = argc > 2 ? argv[2] : "/usr/bin/ffprobe";

    Zelmar::Test::MediaFixture media;
    const std::vector<std::string> originals = { media.Path(Zelmar::Test::Clip::Mp4H264Aac),
        media.Path(Zelmar::Test::Clip::MkvTwoAudioSubtitle), media.Path(Zelmar::Test::Clip::Wav),
        media.Path(Zelmar::Test::Clip::Mp3), media.Path(Zelmar::Test::Clip::Png) };
    std::vector<Zelmar::ioPath> paths;
    for (int i = 0; i < count; ++i) {
        // Cycles through the five originals: file 7 takes index 7 % 5 = 2, the Wav clip.
        const std::string& original = originals[size_t(i) % originals.size()];
        const std::string copy = media.Dir() + "/copy " + std::to_string(i) + original.substr(original.rfind('.'));
        QFile::copy(QString::fromStdString(original), QString::fromStdString(copy));
        paths.emplace_back(copy);
    }

    Zelmar::TranscoderModel model;
    model.SetMediaInfoExtractionQueue(Zelmar::MediaInfoExtractorQueue::Create(model));
    const Clock::time_point modelStart = Clock::now();
    model.AddListItems(paths, nullptr, media.Dir());
    // Polling at this interval can add about a millisecond to the measured time.
    while (model.GetStatus() & Zelmar::TranscoderModel::STATUS_BUSY) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double modelSeconds = Seconds(Clock::now() - modelStart);
    const size_t ready = model.GetValidItems(false).size();

    const Clock::time_point probeStart = Clock::now();
    size_t probed = 0;
    for (const Zelmar::ioPath& path : paths) {
        probed += RunFfprobe(ffprobe, path.string()) ? 1 : 0;
    }
    const double ffprobeSeconds = Seconds(Clock::now() - probeStart);

    std::printf("files: %d (analysed ready: %zu, ffprobe succeeded: %zu)\n", count, ready, probed);
    std::printf("model with %u workers: %.3f s\n", Zelmar::MediaInfoExtractorQueue::GetWorkerCount(), modelSeconds);
    std::printf("ffprobe, one file after another: %.3f s\n", ffprobeSeconds);
    // With no successful run the second time covers only failures, so a ratio would mean nothing.
    if (probed == 0) {
        std::printf("ffprobe did not run (%s); no ratio\n", ffprobe.c_str());
        return 1;
    }
    // Below 1 the model was faster: 2 s against 10 s gives 0.200.
    std::printf("ratio model / ffprobe: %.3f\n", modelSeconds / ffprobeSeconds);
    return 0;
}
