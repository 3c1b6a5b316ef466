#pragma once

#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Test {

// A preset of the shipped catalogue; fails the test (null) when the catalogue lacks it.
Conf::IPresetPtr CataloguePreset(const std::string& id);

// An analysed item of the source with the given output path, as the list would hand it over.
DataItemPtr MakeItem(const std::string& source, const Conf::IPresetPtr& preset, const std::string& destination);

// An enabled watermark of a plain red 8x8 picture shown 64x48 at (200, 100) of the output.
std::shared_ptr<Proc::SettingsWatermarkMixer> RedWatermark();

// Records what a transcoder reports, from whichever thread it reports on.
class TranscoderRecorder {
public:
    explicit TranscoderRecorder(Transcoder& transcoder);

    // Waits, with a bound, until count results have come in.
    bool WaitForResults(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Waits until the item reports the status, e.g. converting.
    bool WaitForStatus(
        const DataItemPtr& item, DataItemStatus status, std::chrono::milliseconds timeout = std::chrono::seconds(30));

    std::vector<Transcoder::TranscondingResult> Results() const;
    std::vector<std::uint32_t> ChangedItems() const;
    std::vector<std::pair<int, int>> Progress() const;
    // True when any callback ran on the thread that made the recorder.
    bool CalledOnCallerThread() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Transcoder::TranscondingResult> m_results;
    std::vector<std::uint32_t> m_items;
    std::vector<std::pair<int, int>> m_progress;
    std::thread::id m_caller;
    bool m_onCaller = false;
};

// Converts the items in one run of a transcoder of their own that works in temporaryDir: the
// run's result, or a failed one (and a failed expectation) when none came within the bound.
// progress, when given, receives what the run reported on the way.
Transcoder::TranscondingResult ConvertInOneRun(const std::vector<DataItemPtr>& items, const std::string& temporaryDir,
    std::vector<std::pair<int, int>>* progress = nullptr);

// Output expectations read back from a file.
double DurationOf(const std::string& path);

} // namespace Test
} // namespace Zelmar
