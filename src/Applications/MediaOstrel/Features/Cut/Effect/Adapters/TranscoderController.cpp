/*
 * Turns a list of segments into restricted copies of one item and hands them to a transcoder as a
 * single run. SetItem, SetIntervals and SetDirectoryMediator only store what the next Start reads,
 * so they come before it. Start builds and checks all copies first; a refused folder or an empty
 * result ends as a failed save. Results and progress arrive from the transcoder and pass through
 * the forwarder to the observers, while the running flag is shared by both sides and answers
 * IsRunning.
 */
#include "Features/Cut/Effect/Adapters/TranscoderController.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "Utils/DirectoryMediator.h"
#include "base/FilePath/FileHelpers.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "ui/QtUtil/FunctorExecutionForwarder.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <QString>

#include <atomic>
#include <limits>

namespace Zelmar::Ostrel::Adapters {

using UseCases::ITranscoderControllerObserver;

namespace {

// The lowest 64-bit value marks a time that is not given, since 0 is a real position. MakeCopy
// passes it as the third argument of the cut filter.
constexpr std::int64_t Unset = std::numeric_limits<std::int64_t>::min();

// "<output without extension>_<number>" with the preset's extension, made free of existing files.
ioPath SegmentPath(const DataItem& copy, std::uint32_t number)
{
    ioPath base = copy.GetDestinationPath();
    // The extension comes off first so that the number lands before it: "clip.mp4" with number 2
    // and a preset extension of "mkv" becomes "clip_2.mkv".
    base.replace_extension(ioPath());
    const std::string name = QString("%1_%2").arg(QString::fromStdString(base.ToUtf8())).arg(number).toStdString();
    const Conf::IPresetPtr preset = copy.GetPreset();
    // A missing preset, or one without an extension, falls back to the extension of the copy's own
    // destination.
    std::string extension = preset ? preset->GetFileExtension() : std::string();
    if (extension.empty()) {
        extension = copy.GetDestinationPath().extension().ToUtf8();
    }
    // An extension may come without its dot, so "mp4" becomes ".mp4". An empty one stays empty,
    // and the name then ends with the number.
    if (!extension.empty() && extension.front() != '.') {
        extension.insert(extension.begin(), '.');
    }
    ioPath path = ioPath::FromUtf8(name + extension);
    Core::UpdateFilePathIfExist(nullptr, false, extension, &path);
    return path;
}

} // namespace

class TranscoderController::Impl {
public:
    explicit Impl(Core::EventHandlerList<ITranscoderControllerObserver>* observers)
        : observers(observers)
        , transcoder(std::make_shared<Transcoder>())
    {
    }

    ~Impl()
    {
        // The transcoder goes first: its destructor waits for the run, so no callback can reach
        // the forwarder or this object afterwards.
        transcoder.reset();
    }

    // Returns null when there is no item or the segment is invalid, empty or reversed; Start
    // leaves such segments out. The filter and the path are set on a clone, so the source item
    // keeps its own settings and destination.
    std::shared_ptr<DataItem> MakeCopy(const Entities::CutInterval& segment) const
    {
        if (!sourceItem || !segment.IsValid() || segment.IsEmpty() || segment.end < segment.start) {
            return nullptr;
        }
        std::shared_ptr<DataItem> copy = sourceItem->Clone(false);
        copy->GetModelItemWithStreams()->SetSettings(
            std::make_shared<Proc::SettingsFilterCutController>(segment.start, segment.end, Unset, false));
        copy->SetDestinationPath(SegmentPath(*copy, segment.number));
        return copy;
    }

    bool ValidateFolder(const DataItem& copy) const
    {
        const std::shared_ptr<DirectoryMediator> mediator = directoryMediator.lock();
        // Without a validator nobody can tell the user why a folder is refused: refuse it.
        if (!mediator || !mediator->ValidateDirectory(QString())) {
            return false;
        }
        const std::shared_ptr<DirectoryMediator> again = directoryMediator.lock();
        return again
            && again->ValidateDirectory(QString::fromStdString(copy.GetDestinationPath().parent_path().ToUtf8()));
    }

    // A save that cannot start is reported as a failed one, so the segment's row does not wait
    // for an end that never comes.
    void ReportFailure()
    {
        // Cleared before the observers are told, so that one asking IsRunning from its callback
        // does not find the failed save still running.
        running = 0;
        forwarder.Forward([this] {
            observers->Notify(&ITranscoderControllerObserver::OnTranscodingFinished, false,
                std::map<ioPath, std::vector<ioPath>>());
            observers->Notify(&ITranscoderControllerObserver::OnProgressChanged, Progress { 0, 0, 0 });
        });
    }

    void Start()
    {
        // An empty list starts nothing and notifies nobody. A list whose segments were all left
        // out, such as a single one from 4000 to 4000, is reported as a failed save further down.
        if (intervals.empty()) {
            return;
        }
        std::vector<std::shared_ptr<DataItem>> copies;
        for (const Entities::CutInterval& segment : intervals) {
            std::shared_ptr<DataItem> copy = MakeCopy(segment);
            // A segment of no length gives no output at all rather than an empty file.
            if (!copy) {
                continue;
            }
            // One refused folder gives up the whole save. Nothing has been started at this point,
            // so there is no half-finished run to stop.
            if (!ValidateFolder(*copy)) {
                ReportFailure();
                return;
            }
            copies.push_back(std::move(copy));
        }
        if (copies.empty()) {
            ReportFailure();
            return;
        }
        StartConversion(copies);
    }

    void StartConversion(const std::vector<std::shared_ptr<DataItem>>& copies)
    {
        // Set before the transcoder starts, because OnResult clears it on the transcoder's thread.
        // Set afterwards, it could overwrite the 0 of a very short run and leave IsRunning true
        // for good.
        running = 1;
        if (!transcoder->ReadyToStart()) {
            LOG(ERROR) << "Single item transcoder wasn't ready.";
            ReportFailure();
            return;
        }
        try {
            // Both callbacks are in place before Start, so an early result or progress report is
            // not lost. They may hold a bare this because the destructor waits for the run.
            transcoder->SetTranscondingResultCallback(
                [this](const Transcoder::TranscondingResult& result) { OnResult(result); });
            transcoder->SetTotalProgressCallback([this](int percent, int seconds) {
                forwarder.Forward([this, percent, seconds] {
                    observers->Notify(&ITranscoderControllerObserver::OnProgressChanged, Progress { percent, 0, seconds });
                });
            });
            transcoder->Start(copies);
            // Told directly on the caller's thread, unlike progress and results, which go through
            // the forwarder.
            observers->Notify(&ITranscoderControllerObserver::OnTranscodingStarted);
        } catch (const std::exception&) {
            LOG(ERROR) << "Exception has been caught while starting conversion. Details: "
                       << boost::current_exception_diagnostic_information();
            ReportFailure();
        }
    }

    // On the transcoder's thread.
    void OnResult(const Transcoder::TranscondingResult& result)
    {
        // An aborted run only puts the progress back to 0 and sends no OnTranscodingFinished.
        // Whoever called Stop has to tidy up its own state.
        if (result.aborted) {
            forwarder.Forward(
                [this] { observers->Notify(&ITranscoderControllerObserver::OnProgressChanged, Progress { 0, 0, 0 }); });
        } else {
            // The result is captured by value, since the forwarded call must not depend on the
            // transcoder's reference. Observers get progress 100, then the end with the files
            // grouped by folder, then 0 to clear the display.
            forwarder.Forward([this, result] {
                observers->Notify(&ITranscoderControllerObserver::OnProgressChanged, Progress { 100, 0, 0 });
                const Core::DirectoryToFileListMap folders = Core::MakeDirectoryToFileListMap(result.outputs);
                observers->Notify(&ITranscoderControllerObserver::OnTranscodingFinished, result.success,
                    std::map<ioPath, std::vector<ioPath>>(folders.begin(), folders.end()));
                observers->Notify(&ITranscoderControllerObserver::OnProgressChanged, Progress { 0, 0, 0 });
            });
        }
        running = 0;
    }

    // Points to the owner's list. The owner declares that list before m_impl, so it is destroyed
    // after this object.
    Core::EventHandlerList<ITranscoderControllerObserver>* observers;
    std::shared_ptr<Transcoder> transcoder;
    std::shared_ptr<DataItem> sourceItem;
    std::vector<Entities::CutInterval> intervals;
    Util::FunctorExecutionForwarder forwarder;
    // Atomic because OnResult writes it on the transcoder's thread while Start, Stop and IsRunning
    // use it from the caller's.
    std::atomic<std::int32_t> running { 0 };
    // Held weakly, so the controller does not keep the mediator alive. Once it is gone,
    // ValidateFolder refuses every folder.
    std::weak_ptr<DirectoryMediator> directoryMediator;
};

TranscoderController::TranscoderController()
    : m_impl(std::make_unique<Impl>(&m_observers))
{
}

TranscoderController::~TranscoderController() = default;

void TranscoderController::RegisterEventHandler(ITranscoderControllerObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void TranscoderController::UnregisterEventHandler(ITranscoderControllerObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void TranscoderController::SetIntervals(const std::vector<Entities::CutInterval>& intervals)
{
    if (&intervals != &m_impl->intervals) {
        m_impl->intervals = intervals;
    }
}

void TranscoderController::SetItem(const std::shared_ptr<Entities::IItem>& item)
{
    // The data item is fetched now, not at Start. A null item clears the source, and a later Start
    // with segments then reports a failed save.
    m_impl->sourceItem = item ? item->GetDataItem() : nullptr;
}

void TranscoderController::Start()
{
    m_impl->Start();
}

void TranscoderController::Stop()
{
    // IsRunning turns false at once, without waiting for the transcoder to deliver its aborted
    // result.
    m_impl->running = 0;
    m_impl->transcoder->Stop();
}

bool TranscoderController::IsRunning() const
{
    return m_impl->running != 0;
}

void TranscoderController::SetDirectoryMediator(const std::shared_ptr<DirectoryMediator>& mediator)
{
    m_impl->directoryMediator = mediator;
}

} // namespace Zelmar::Ostrel::Adapters
