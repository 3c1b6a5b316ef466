// Runs conversions through the transcoder for run-transcode-bench, which times the same work
// done by other tools. Prints one line per run:
// "seconds=<wall> peak_kib=<max resident size> converted=<items that converted> skipped=<yes|no>".
//
//   transcode_bench source <file> <seconds> <width> <height>   writes an H.264 + AAC test clip
//   transcode_bench convert <preset id> <output folder> <file or DVD folder>...  converts them in one batch
//
// Inputs that cannot be analysed are reported on stderr and left out; the exit status is then 1.

#include "base/FilePath/FileHelpers.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/DvdReader.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "support/MediaFixture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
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

// The items of one input, as the file list makes them: a file is one item, a folder holding a DVD
// (VIDEO_TS or the folder above it) one item per title. An input that cannot be analysed is
// reported and left out; the others are converted all the same.
std::vector<DataItemPtr> ItemsOf(const std::string& input, const Conf::IPresetPtr& preset, bool* skipped)
{
    std::vector<DataItemPtr> items;
    std::error_code error;
    if (std::filesystem::is_directory(input, error)) {
        const ioPath folder = Core::AddDirectorySuffixIfRequired(ioPath(input), "VIDEO_TS");
        try {
            const DvdReader disc(folder);
            for (const DvdReader::Title& title : disc.GetTitles()) {
                auto item = std::make_shared<DataItem>(folder, preset);
                item->SetDVDTitle(title.number, disc.GetVolumeName() + " Title " + std::to_string(title.number));
                items.push_back(item);
            }
        } catch (const std::exception& failure) {
            std::cerr << "skipped " << input << ": not a readable DVD folder (" << failure.what() << ")\n";
            *skipped = true;
            return {};
        }
    } else {
        items.push_back(std::make_shared<DataItem>(ioPath(input), preset));
    }
    std::vector<DataItemPtr> analysed;
    for (const DataItemPtr& item : items) {
        try {
            item->ExtractStreamsInfo();
            analysed.push_back(item);
        } catch (const std::exception& failure) {
            std::cerr << "skipped " << input << (item->IsDVD() ? " title " + std::to_string(item->GetDVDTitle()) : "")
                      << ": " << failure.what() << "\n";
            *skipped = true;
        }
    }
    return analysed;
}

// "<name>.<ext>", or "<name> (2).<ext>" and so on when an earlier input of the batch has the name.
ioPath UniqueDestination(const std::string& folder, const std::string& name, const std::string& extension,
    std::set<std::string>* taken)
{
    std::string file = name + "." + extension;
    for (int number = 2; !taken->insert(file).second; ++number) {
        file = name + " (" + std::to_string(number) + ")." + extension;
    }
    return ioPath(folder) / ioPath(file);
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
    bool skipped = false;
    std::vector<DataItemPtr> items;
    std::set<std::string> taken;
    for (const std::string& file : files) {
        for (const DataItemPtr& item : ItemsOf(file, preset, &skipped)) {
            const std::string name
                = item->IsDVD() ? item->GetTitle() : std::filesystem::path(file).stem().string();
            item->SetDestinationPath(UniqueDestination(folder, name, preset->GetFileExtension(), &taken));
            items.push_back(item);
        }
    }
    if (items.empty()) {
        std::cerr << "nothing to convert\n";
        return 1;
    }

    // The folder the user named is what must be writable; the temporary folder inside it is ours.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int code = error ? error.value() : errno;
        std::cerr << "cannot write to the output folder " << folder << ": " << std::strerror(code) << "\n";
        return 1;
    }
    const std::filesystem::path temporary = std::filesystem::path(folder) / "temp";
    const bool temporaryMade = !std::filesystem::exists(temporary, error);

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool success = false;
    auto transcoder = std::make_unique<Transcoder>();
    transcoder->SetTemporaryDir(ioPath(temporary.string()));
    transcoder->SetOverwriteExistingFiles(true);
    transcoder->SetTranscondingResultCallback([&](const Transcoder::TranscondingResult& result) {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        success = result.success;
        done.notify_all();
    });
    const auto start = std::chrono::steady_clock::now();
    transcoder->Start(items);
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    transcoder.reset();
    if (temporaryMade) {
        // Only when empty: the outputs never stay there, and nothing else of the user's is touched.
        std::filesystem::remove(temporary, error);
    }
    std::size_t converted = 0;
    for (const DataItemPtr& item : items) {
        if (item->GetStatus() == DataItemStatusConverted) {
            ++converted;
        } else {
            std::cerr << "failed " << item->GetSourcePath().ToUtf8()
                      << (item->IsDVD() ? " title " + std::to_string(item->GetDVDTitle()) : "") << ": "
                      << item->GetProcessingError().GetErrorDescription() << "\n";
        }
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds=%.3f peak_kib=%ld converted=%zu skipped=%s\n", seconds, usage.ru_maxrss, converted,
        skipped ? "yes" : "no");
    return success && !skipped ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 5 && args[0] == "source") {
            return MakeSource(args[1], std::stod(args[2]), std::stoi(args[3]), std::stoi(args[4]));
        }
        if (args.size() >= 4 && args[0] == "convert") {
            return Convert(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
        }
    } catch (const std::exception& failure) {
        std::cerr << "transcode_bench: " << failure.what() << "\n";
        return 2;
    }
    std::cerr << "usage: transcode_bench source <file> <seconds> <width> <height>\n"
                 "       transcode_bench convert <preset id> <output folder> <file or DVD folder>...\n";
    return 2;
}
