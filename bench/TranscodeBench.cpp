// Runs conversions through the transcoder for run-transcode-bench, which times the same work
// done by other tools. Prints one line per run: "seconds=<wall> peak_kib=<max resident size>".
//
//   transcode_bench source <file> <seconds> <width> <height>   writes an H.264 + AAC test clip
//   transcode_bench convert <preset id> <output folder> <file>...  converts the files in one batch

#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "support/MediaFixture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

using namespace Zelmar;

namespace {

int MakeSource(const std::string& path, double seconds, int width, int height)
{
    Test::MediaFixture fixture;
    Test::VideoSpec spec;
    spec.seconds = seconds;
    spec.width = width;
    spec.height = height;
    spec.fps = 25;
    const std::string made = fixture.Make(spec);
    std::filesystem::copy_file(made, path, std::filesystem::copy_options::overwrite_existing);
    return 0;
}

int Convert(const std::string& presetId, const std::string& folder, const std::vector<std::string>& files)
{
    auto storage = ClientAPI::PresetStorage::Create();
    storage->LoadPresets(ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
    const Conf::IPresetPtr preset = storage->GetPreset(presetId);
    if (!preset) {
        std::cerr << "no preset " << presetId << "\n";
        return 2;
    }
    std::vector<DataItemPtr> items;
    for (const std::string& file : files) {
        auto item = std::make_shared<DataItem>(ioPath(file), preset);
        item->ExtractStreamsInfo();
        const std::string name = std::filesystem::path(file).stem().string() + "." + preset->GetFileExtension();
        item->SetDestinationPath(ioPath(folder) / ioPath(name));
        items.push_back(item);
    }

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool success = false;
    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(folder) / "temp");
    transcoder.SetOverwriteExistingFiles(true);
    transcoder.SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        success = result.success;
        done.notify_all();
    });
    const auto start = std::chrono::steady_clock::now();
    transcoder.Start(items);
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds=%.3f peak_kib=%ld\n", seconds, usage.ru_maxrss);
    return success ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "source") {
        return MakeSource(args[1], std::stod(args[2]), std::stoi(args[3]), std::stoi(args[4]));
    }
    if (args.size() >= 4 && args[0] == "convert") {
        return Convert(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    }
    std::cerr << "usage: transcode_bench source <file> <seconds> <width> <height>\n"
                 "       transcode_bench convert <preset id> <output folder> <file>...\n";
    return 2;
}
