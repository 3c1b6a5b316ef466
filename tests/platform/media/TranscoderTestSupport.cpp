/*
 * Builds the items that transcoder tests convert and gathers what a Transcoder reports through its
 * callbacks. Presets come from a catalogue loaded once per process; MakeItem joins a preset to a
 * source and a destination, and ConvertInOneRun or a recorder of the test's own follows the run to
 * its result. The recorder's callbacks and its readers share one mutex, and a condition variable
 * wakes a waiting test. A recorder has to be made before Start, since it learns only what is
 * reported after its constructor.
 */
#include "TranscoderTestSupport.h"

#include "media/MediaClient/PresetStorage.h"
#include "support/MediaProbe.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>

namespace Zelmar {
namespace Test {

namespace {

// Encoders report statistics for every run; only errors help when a test fails.
const bool QuietLibav = (av_log_set_level(AV_LOG_ERROR), true);

// The catalogue is read from the source tree on first use and then kept. A function-local static
// is initialised once even when several threads arrive together.
const boost::intrusive_ptr<ClientAPI::PresetStorage>& Catalogue()
{
    static const boost::intrusive_ptr<ClientAPI::PresetStorage> storage = [] {
        auto created = ClientAPI::PresetStorage::Create();
        created->LoadPresets(
            ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
        return created;
    }();
    return storage;
}

} // namespace

Conf::IPresetPtr CataloguePreset(const std::string& id)
{
    Conf::IPresetPtr preset = Catalogue()->GetPreset(id);
    // EXPECT is used because gtest's ASSERT cannot return from a function that gives a value. The
    // caller still receives the null and has to be ready for it.
    EXPECT_TRUE(preset) << "the catalogue has no preset " << id;
    return preset;
}

DataItemPtr MakeItem(const std::string& source, const Conf::IPresetPtr& preset, const std::string& destination)
{
    auto item = std::make_shared<DataItem>(ioPath(source), preset);
    try {
        item->ExtractStreamsInfo();
    } catch (const std::exception&) {
        // A damaged source is an item too: its conversion is what fails.
    }
    item->SetDestinationPath(ioPath(destination));
    return item;
}

TranscoderRecorder::TranscoderRecorder(Transcoder& transcoder)
    : m_caller(std::this_thread::get_id())
{
    transcoder.SetItemChangedCallback([this](std::uint32_t uid) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag only ever goes from false to true, so a single callback on the constructing
        // thread is remembered however many follow on others.
        m_onCaller = m_onCaller || std::this_thread::get_id() == m_caller;
        m_items.push_back(uid);
        m_changed.notify_all();
    });
    // No notify here: neither wait looks at the progress, so waking them would be of no use.
    transcoder.SetTotalProgressCallback([this](int percent, int remaining) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onCaller = m_onCaller || std::this_thread::get_id() == m_caller;
        m_progress.emplace_back(percent, remaining);
    });
    transcoder.SetTranscondingResultCallback([this](const Transcoder::TranscondingResult& result) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onCaller = m_onCaller || std::this_thread::get_id() == m_caller;
        m_results.push_back(result);
        m_changed.notify_all();
    });
}

bool TranscoderRecorder::WaitForResults(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before sleeping, so results that came in earlier count and the call
    // returns at once. It gives false only when the time is up with too few.
    return m_changed.wait_for(lock, timeout, [&] { return m_results.size() >= count; });
}

bool TranscoderRecorder::WaitForStatus(
    const DataItemPtr& item, DataItemStatus status, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The status is looked at on entry, after item and result callbacks, and at the timeout. It is
    // the current status that counts; one the item has already left is not remembered.
    return m_changed.wait_for(lock, timeout, [&] { return item->GetStatus() == status; });
}

std::vector<Transcoder::TranscondingResult> TranscoderRecorder::Results() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results;
}

std::vector<std::uint32_t> TranscoderRecorder::ChangedItems() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items;
}

std::vector<std::pair<int, int>> TranscoderRecorder::Progress() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

bool TranscoderRecorder::CalledOnCallerThread() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_onCaller;
}

Transcoder::TranscondingResult ConvertInOneRun(
    const std::vector<DataItemPtr>& items, const std::string& temporaryDir, std::vector<std::pair<int, int>>* progress)
{
    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(temporaryDir));
    TranscoderRecorder recorder(transcoder);
    transcoder.Start(items);
    EXPECT_TRUE(recorder.WaitForResults(1));
    if (progress) {
        *progress = recorder.Progress();
    }
    const std::vector<Transcoder::TranscondingResult> results = recorder.Results();
    // front() on an empty list is undefined, so a run that timed out gives a default result
    // instead.
    return results.empty() ? Transcoder::TranscondingResult {} : results.front();
}

double DurationOf(const std::string& path)
{
    return MediaProbe::Probe(path).seconds;
}

std::shared_ptr<Proc::SettingsWatermarkMixer> RedWatermark()
{
    QImage mark(8, 8, QImage::Format_RGBA8888);
    mark.fill(QColor(255, 0, 0));
    const uint8_t* planes[] = { mark.constBits() };
    const int strides[] = { int(mark.bytesPerLine()) };
    auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>();
    // The 8x8 picture is shown at 64x48, so with the position set below it covers x from 200 to
    // 263 and y from 100 to 147.
    mixer->SetImage(Proc::DataVideoFF::Create(PIX_FMT_RGBA, 8, 8, 1, 1, planes, strides), 64, 48);
    mixer->x = 200;
    mixer->y = 100;
    mixer->enabled = true;
    return mixer;
}

} // namespace Test
} // namespace Zelmar
