#include "media/OstrelCore/Transcoder/Transcoder.h"

#include "base/Exception/Exception.h"
#include "base/FilePath/FileHelpers.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/JobRunner.h"
#include "media/Engine/OutputPlacement.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/TranscodeSession.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/ConversionLoad.h"
#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <glog/logging.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace Zelmar {

namespace {

// Creates the missing folders above `folder` as the user makes any folder (the umask decides who
// may enter them: they may well be the user's output folder), adding each to `made`, parents first.
bool MakeParentFolders(const ioPath& folder, std::vector<ioPath>& made)
{
    const ioPath parent = folder.lexically_normal().parent_path();
    if (parent.empty() || parent == folder || Core::FileExists(parent)) {
        return true;
    }
    if (!MakeParentFolders(parent, made)) {
        return false;
    }
    if (::mkdir(parent.ToUtf8().c_str(), 0777) == 0) {
        made.push_back(parent);
        return true;
    }
    return errno == EEXIST;
}

// Creates the folder for this user alone and checks that it is a real folder of this user, so
// that nobody else can read or swap the files written there. The folders it makes are added to
// `made`, parents first.
bool EnsurePrivateFolder(const ioPath& folder, std::vector<ioPath>& made)
{
    const std::string text = folder.ToUtf8();
    if (text.empty()) {
        return false;
    }
    struct stat info { };
    if (::lstat(text.c_str(), &info) != 0) {
        if (!MakeParentFolders(folder, made)) {
            return false;
        }
        if (::mkdir(text.c_str(), 0700) == 0) {
            made.push_back(folder);
        } else if (errno != EEXIST) {
            return false;
        }
        if (::lstat(text.c_str(), &info) != 0) {
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        return false;
    }
    if ((info.st_mode & 0077) != 0 && ::chmod(text.c_str(), 0700) != 0) {
        return false;
    }
    return ::access(text.c_str(), W_OK | X_OK) == 0;
}

} // namespace

namespace {
// The transcoder whose item the thread converts, so that its destructor knows a call from there.
thread_local const void* t_convertingFor = nullptr;

// Frames, look-aheads and codec buffers are large: glibc's heap keeps such blocks once freed, for
// every large block given back raises its threshold for mapping one of its own, and in a batch the
// items in flight then hold the freed memory of the items before them besides their own (a tenth
// more at the peak of a batch of 720p clips). Mapped blocks go back to the system when freed;
// codecs keep their buffers in pools, so mapping them costs next to nothing.
constexpr int MappedBlockBytes = 256 * 1024;

void GiveLargeBlocksBackWhenFreed()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::mallopt(M_MMAP_THRESHOLD, MappedBlockBytes) != 1) {
            LOG(WARNING) << "The allocator keeps its own threshold for mapping large blocks";
        }
    });
}
} // namespace

class Transcoder::Impl {
public:
    // One engine job: the items it reads and the item whose output it writes.
    struct Unit {
        std::vector<DataItemPtr> sources;
        DataItemPtr target;
        bool subtitles = false;
        std::uint32_t streamId = 0;
        ioPath subtitlePath;
        std::string formatName;
    };

    Impl()
        : m_temporaryDir(Proc::JobRunner::DefaultTemporaryDir())
    {
        m_thread = std::thread([this] { Loop(); });
    }

    ~Impl()
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
            m_callbacksAllowed = false;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shutdown = true;
            m_pending.clear();
        }
        m_control.RequestEnd(Proc::RunControl::Request::Abort);
        m_control.Resume();
        m_changed.notify_all();
        if (m_thread.get_id() == std::this_thread::get_id() || t_convertingFor == this) {
            // Destroyed from one of its own callbacks: the loop sees the shutdown on return.
            m_thread.detach();
        } else if (m_thread.joinable()) {
            m_thread.join();
        }
        RemoveMadeFolders();
    }

    void SetTemporaryDir(const ioPath& folder)
    {
        EnsureFolder(folder);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_temporaryDir = folder;
    }

    // The temporary folder made ready; what it takes to make it is remembered, so that it goes
    // again when the batch is over and nothing is left in it.
    bool EnsureFolder(const ioPath& folder) const
    {
        std::vector<ioPath> made;
        const bool ready = EnsurePrivateFolder(folder, made);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_madeFolders.insert(m_madeFolders.end(), made.begin(), made.end());
        return ready;
    }

    void RemoveMadeFolders()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Proc::OutputPlacement::RemoveEmptyFolders(m_madeFolders);
    }

    bool ReadyToStart() const
    {
        ioPath folder;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_running) {
                return false;
            }
            folder = m_temporaryDir;
        }
        return EnsureFolder(folder);
    }

    template <class Callback> void Install(Callback& slot, Callback callback)
    {
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        slot = std::move(callback);
    }

    void SetModel(TranscoderModel* model)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_model = model;
    }

    void SetOverwrite(bool overwrite) { m_overwrite = overwrite; }
    void SetKeepStreams(bool keep) { m_keepStreams = keep; }
    void SetCoresForItems(unsigned cores) { m_coresForItems = cores; }

    void Start(std::vector<Unit> units)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_running) {
                throw AddCallStack<std::logic_error>("A conversion is already running");
            }
            m_running = true;
            // Here, not on the conversion thread: a stop asked right after Start must not be lost.
            m_control.Reset();
            m_pending = std::move(units);
            m_started = true;
        }
        m_changed.notify_all();
    }

    std::vector<Unit> MakeBatch(const std::vector<DataItemPtr>& items) const
    {
        std::vector<Unit> units;
        TranscoderModel* model = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            model = m_model;
        }
        DataItemPtr joined;
        if (model && model->IsJoinModeEnabled() && items.size() >= 2) {
            joined = model->GetItem(model->GetJoinedItemUid());
        }
        if (joined) {
            Unit unit;
            unit.sources = items;
            unit.target = joined;
            units.push_back(std::move(unit));
            return units;
        }
        for (const DataItemPtr& item : items) {
            if (item) {
                Unit unit;
                unit.sources = { item };
                unit.target = item;
                units.push_back(std::move(unit));
            }
        }
        return units;
    }

    void Pause() { m_control.Pause(); }
    void Resume() { m_control.Resume(); }

    void End(Proc::RunControl::Request request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running) {
            m_control.RequestEnd(request);
            m_control.Resume();
        }
    }

    bool IsEverySecondConversion() const
    {
        const unsigned count = m_successfulBatches.load();
        return count > 0 && count % 2 == 0;
    }

private:
    void Loop()
    {
        for (;;) {
            std::vector<Unit> units;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_shutdown || m_started; });
                if (m_shutdown) {
                    return;
                }
                units = std::move(m_pending);
                m_pending.clear();
                m_started = false;
            }
            TranscondingResult result = RunBatch(units);
            RemoveMadeFolders();
            if (result.success && !result.aborted) {
                ++m_successfulBatches;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_running = false;
            }
            m_changed.notify_all();
            std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
            if (m_callbacksAllowed && m_resultCallback) {
                // Copied, so that the callback may install another one or start the next run.
                const TranscondingResultCallback callback = m_resultCallback;
                callback(result);
            }
        }
    }

    void ItemChanged(std::uint32_t uid)
    {
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        if (m_callbacksAllowed && m_itemChanged) {
            m_itemChanged(uid);
        }
    }

    void TotalProgress(int percent, int remaining)
    {
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        if (percent == m_lastPercent && remaining == m_lastRemaining) {
            return;
        }
        m_lastPercent = percent;
        m_lastRemaining = remaining;
        if (m_callbacksAllowed && m_totalProgress) {
            m_totalProgress(percent, remaining);
        }
    }

    // What the run knows of one unit before it begins: its job, or why it cannot be made.
    struct Prepared {
        OstrelCore::TranscodeJobBuilder::Built built;
        Proc::ProcessingError error;
        ioPath folder;
        int cores = 1;
    };

    // One unit being converted on a thread of its own.
    struct Flight {
        size_t index = 0;
        int cores = 1;
        DataItemStatus before = DataItemStatusReady;
        Prepared prepared;
        PathList outputs;
        std::thread thread;
    };

    TranscondingResult RunBatch(const std::vector<Unit>& units)
    {
        GiveLargeBlocksBackWhenFreed();
        TranscondingResult result;
        m_lastPercent = -1;
        m_lastRemaining = -2;
        int64_t totalUs = 0;
        std::vector<int64_t> lengths;
        // 0 where not known, for the load each unit makes.
        std::vector<int64_t> knownLengths;
        for (const Unit& unit : units) {
            int64_t length = 0;
            for (const DataItemPtr& source : unit.sources) {
                length += std::max<int64_t>(0, source->GetDestinationDuration(true));
            }
            knownLengths.push_back(length);
            // A picture or an item of unknown length still counts for something.
            lengths.push_back(std::max<int64_t>(length, 1000000));
            totalUs += lengths.back();
        }
        {
            std::lock_guard<std::mutex> lock(m_eventMutex);
            m_doneUs.assign(units.size(), 0);
            m_totalUs = totalUs;
            m_changedUids.clear();
            m_finished.clear();
        }
        const int cores
            = m_coresForItems.load() > 0 ? int(m_coresForItems.load()) : OstrelCore::ConversionLoad::MachineCores();
        // Names written while the batch runs are the batch's own: none of them is overwritten by
        // a later item of it.
        Proc::OutputPlacement::BatchNames batchNames;

        std::vector<PathList> outputs(units.size());
        std::vector<bool> converted(units.size(), false);
        std::vector<std::unique_ptr<Flight>> flights;
        std::unique_ptr<Prepared> next;
        size_t nextIndex = 0;
        int busyCores = 0;
        bool trimDue = false;
        TotalProgress(0, 0);
        for (;;) {
            // Units begin in list order while their share of the cores is free (all but one core
            // of it, when a core is idle); the first of a batch, or one after the machine has
            // emptied, begins whatever it needs.
            while (!m_control.IsEndRequested() && nextIndex < units.size()
                && int(flights.size()) < OstrelCore::ConversionLoad::MaximumInFlight) {
                if (!next) {
                    next = Prepare(units[nextIndex], cores, knownLengths[nextIndex]);
                }
                if (!flights.empty() && !OstrelCore::ConversionLoad::Admits(busyCores, next->cores, cores)) {
                    break;
                }
                auto flight = std::make_unique<Flight>();
                flight->index = nextIndex;
                // Even alone, a small item keeps to its share: an encoder threaded across every core
                // for a few seconds of output misses its bit rate by a tenth or more.
                flight->cores = next->cores;
                flight->prepared = std::move(*next);
                next.reset();
                Begin(units[nextIndex], *flight, lengths[nextIndex], cores);
                busyCores += flight->cores;
                flights.push_back(std::move(flight));
                ++nextIndex;
                DispatchEvents();
            }
            if (trimDue) {
                // Each item's codec threads leave their memory in malloc's per-thread arenas,
                // where the next item's threads seldom find it: given back, the batch's peak stays
                // that of the items in flight instead of growing with every item converted. The
                // items that take the free cores begin first, for trimming takes milliseconds.
                ::malloc_trim(0);
                trimDue = false;
            }
            if (flights.empty()) {
                break;
            }
            std::vector<size_t> finished;
            {
                std::unique_lock<std::mutex> lock(m_eventMutex);
                m_eventArrived.wait(lock, [this] { return !m_finished.empty(); });
                finished.swap(m_finished);
            }
            for (const size_t index : finished) {
                auto it = std::find_if(flights.begin(), flights.end(),
                    [index](const std::unique_ptr<Flight>& flight) { return flight->index == index; });
                if (it == flights.end()) {
                    continue;
                }
                if ((*it)->thread.joinable()) {
                    (*it)->thread.join();
                }
                outputs[index] = std::move((*it)->outputs);
                converted[index] = !outputs[index].empty();
                busyCores -= (*it)->cores;
                flights.erase(it);
            }
            trimDue = trimDue || !finished.empty();
            DispatchEvents();
        }
        if (next) {
            // Made for a unit that never began: what it wrote for the run goes.
            for (const ioPath& file : next->built.temporaryFiles) {
                Core::RemoveFile(file);
            }
        }
        DispatchEvents();

        bool allConverted = !units.empty();
        for (size_t i = 0; i < units.size(); ++i) {
            allConverted = allConverted && converted[i];
            result.outputs.insert(result.outputs.end(), outputs[i].begin(), outputs[i].end());
        }
        result.aborted = m_control.IsEndRequested();
        result.success = allConverted && !result.aborted;
        if (result.success) {
            TotalProgress(100, 0);
        }
        return result;
    }

    int RemainingSeconds(double fraction) const
    {
        const double elapsed = std::chrono::duration<double>(m_control.ActiveTime()).count();
        if (fraction <= 0.01 || elapsed < 0.5) {
            return 0; // not known yet
        }
        return std::max(1, int(elapsed * (1.0 - fraction) / fraction + 0.5));
    }

    // Builds the unit's job on the run's thread, so that items sharing a preset are never read
    // by two threads at once; a job that cannot be made is the unit's failure.
    std::unique_ptr<Prepared> Prepare(const Unit& unit, int cores, int64_t lengthUs) const
    {
        auto prepared = std::make_unique<Prepared>();
        const DataItem& target = *unit.target;
        TranscoderModel* model = nullptr;
        ioPath configured;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            model = m_model;
            configured = m_temporaryDir;
        }
        // The parts of an output (and the pictures and analyses made for it) never live in the
        // folder it goes to: a folder removed during the batch would take them along.
        prepared->folder = Proc::OutputPlacement::TemporaryFolderFor(configured, Proc::JobRunner::DefaultTemporaryDir(),
            { unit.subtitles ? unit.subtitlePath : target.GetDestinationPath() });
        OstrelCore::TranscodeJobBuilder::Options options;
        options.lossless = (model && model->IsLosslessConversionEnabled())
            || target.GetTranscodingFeatures() == TranscodingFeaturesHyperpass;
        options.overwrite = m_overwrite.load();
        options.keepStreams = m_keepStreams.load();
        options.lossless = options.lossless || options.keepStreams;
        options.workFolder = prepared->folder;
        try {
            if (!EnsureFolder(prepared->folder)) {
                throw Proc::EngineFailure(Proc::CAN_NOT_CREATE_OUTPUT_FILE,
                    "The temporary folder " + prepared->folder.ToUtf8() + " cannot be used");
            }
            prepared->built = unit.subtitles ? OstrelCore::TranscodeJobBuilder::BuildSubtitleExtraction(
                                  target, unit.streamId, unit.subtitlePath, unit.formatName, options)
                                             : OstrelCore::TranscodeJobBuilder::Build(unit.sources, target, options);
        } catch (const Proc::EngineFailure& failure) {
            prepared->error = failure.Error();
        } catch (const std::bad_alloc&) {
            prepared->error = Proc::ProcessingError(Proc::MEMORY_ENCODER_NOT_ENOUGH);
        } catch (const std::exception& e) {
            prepared->error = Proc::ProcessingError(Proc::TRANSCODING_EXCEPTION, e.what());
        }
        if (prepared->error.IsError()) {
            // It fails at once and holds nothing.
            prepared->cores = 0;
            return prepared;
        }
        int width = 0;
        int height = 0;
        const Proc::TranscodeJob& job = prepared->built.job;
        if (!job.inputs.empty() && job.inputs.front().videoStream >= 0) {
            for (const ModelStreamInfo& stream : target.GetVideoStreamsInfo()) {
                if (stream.streamId == job.inputs.front().videoStream) {
                    width = stream.width;
                    height = stream.height;
                }
            }
        }
        prepared->cores
            = unit.subtitles ? 1 : OstrelCore::ConversionLoad::CoresFor(job, width, height, cores, lengthUs);
        return prepared;
    }

    // Marks the unit's item as converting and starts its conversion, or fails it at once.
    void Begin(const Unit& unit, Flight& flight, int64_t lengthUs, int cores)
    {
        DataItem& target = *unit.target;
        flight.before = target.GetStatus();
        target.SetStatus(DataItemStatusConverting);
        target.SetProgressPercent(0);
        target.SetProcessingError(Proc::ProcessingError());
        Post(target.GetUid());
        if (flight.prepared.error.IsError()) {
            Finish(unit, flight, flight.prepared.error, {});
            SetDone(flight.index, lengthUs);
            MarkFinished(flight.index);
            return;
        }
        // Decoders and filter graphs as well as the encoder: left to themselves each takes a
        // thread per core, and every item in flight holds them and their memory.
        flight.prepared.built.job.threads = OstrelCore::ConversionLoad::BatchThreadsFor(flight.cores, cores);
        try {
            flight.thread = std::thread([this, &unit, &flight, lengthUs] { Convert(unit, flight, lengthUs); });
        } catch (const std::system_error& e) {
            // No thread to be had: the item is converted here, the others wait.
            LOG(WARNING) << "No thread for converting " << target.GetSourcePath() << ": " << e.what();
            Convert(unit, flight, lengthUs);
            t_convertingFor = nullptr;
        }
    }

    // The conversion of one unit, on its own thread.
    void Convert(const Unit& unit, Flight& flight, int64_t lengthUs)
    {
        t_convertingFor = this;
        DataItem& target = *unit.target;
        Proc::ProcessingError error;
        Proc::ProcessingError warning;
        PathList outputs;
        int itemPercent = 0;
        auto progress = [&](int percent, int) {
            if (percent != itemPercent) {
                itemPercent = percent;
                target.SetProgressPercent(percent);
                SetDone(flight.index, lengthUs * std::clamp(percent, 0, 100) / 100);
                Post(target.GetUid());
            }
        };
        try {
            Proc::TranscodeSession session(flight.prepared.built.job, flight.prepared.folder, m_control, progress);
            outputs = session.Run();
            if (!session.Warnings().empty()) {
                warning = session.Warnings().front();
            }
        } catch (const Proc::EngineFailure& failure) {
            error = failure.Error();
        } catch (const std::bad_alloc&) {
            error = Proc::ProcessingError(Proc::MEMORY_ENCODER_NOT_ENOUGH);
        } catch (const std::exception& e) {
            error = Proc::ProcessingError(Proc::TRANSCODING_EXCEPTION, e.what());
        }
        for (const ioPath& file : flight.prepared.built.temporaryFiles) {
            Core::RemoveFile(file);
        }
        Finish(unit, flight, error, std::move(outputs), warning);
        SetDone(flight.index, lengthUs);
        MarkFinished(flight.index);
    }

    // Sets the item's outcome; the outputs stay with the flight only when it was converted.
    void Finish(const Unit& unit, Flight& flight, const Proc::ProcessingError& error, PathList outputs,
        const Proc::ProcessingError& warning = Proc::ProcessingError())
    {
        DataItem& target = *unit.target;
        if (!outputs.empty() && !error.IsError()) {
            if (!unit.subtitles && outputs.front() != target.GetDestinationPath()) {
                // The planned name was taken meanwhile: the item points at the file really written.
                target.SetDestinationPath(outputs.front());
            }
            target.SetProgressPercent(100);
            // Converted with a stream left out: the item keeps why, and its row offers it.
            target.SetProcessingError(warning);
            target.SetStatus(DataItemStatusConverted);
            flight.outputs = std::move(outputs);
        } else if (m_control.IsEndRequested()) {
            target.SetProgressPercent(0);
            target.SetStatus(flight.before);
        } else {
            LOG(WARNING) << "Conversion of " << target.GetSourcePath() << " failed: " << error.GetErrorCode() << " "
                         << error.GetErrorDescription();
            target.SetProgressPercent(0);
            target.SetProcessingError(error);
            target.SetStatus(DataItemStatusFailed);
        }
        Post(target.GetUid());
    }

    // Tells the item's change, with the total progress, before the item's conversion goes on: a
    // paused run reports nothing more.
    void Post(std::uint32_t uid)
    {
        {
            std::lock_guard<std::mutex> lock(m_eventMutex);
            m_changedUids.push_back(uid);
        }
        DispatchEvents();
    }

    void SetDone(size_t index, int64_t doneUs)
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_doneUs[index] = std::max(m_doneUs[index], doneUs);
    }

    void MarkFinished(size_t index)
    {
        {
            std::lock_guard<std::mutex> lock(m_eventMutex);
            m_finished.push_back(index);
        }
        m_eventArrived.notify_all();
    }

    // Hands what the items in flight reported to the callbacks one at a time, in the order it
    // happened, then the total progress over every item of the batch. Whichever thread comes first
    // hands on what is waiting.
    void DispatchEvents()
    {
        std::lock_guard<std::recursive_mutex> callbackLock(m_callbackMutex);
        std::deque<std::uint32_t> uids;
        int64_t doneUs = 0;
        int64_t totalUs = 0;
        {
            std::lock_guard<std::mutex> lock(m_eventMutex);
            uids.swap(m_changedUids);
            for (const int64_t done : m_doneUs) {
                doneUs += done;
            }
            totalUs = m_totalUs;
        }
        for (const std::uint32_t uid : uids) {
            ItemChanged(uid);
        }
        if (totalUs > 0 && !uids.empty()) {
            const double fraction = std::min(1.0, double(doneUs) / double(totalUs));
            TotalProgress(std::max(m_lastPercent, std::min(99, int(fraction * 100.0))), RemainingSeconds(fraction));
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Unit> m_pending;
    bool m_started = false;
    bool m_running = false;
    bool m_shutdown = false;
    ioPath m_temporaryDir;
    // Folders this transcoder made for its temporary files, parents first.
    mutable std::vector<ioPath> m_madeFolders;
    TranscoderModel* m_model = nullptr;
    std::atomic<bool> m_overwrite { false };
    std::atomic<bool> m_keepStreams { false };
    std::atomic<unsigned> m_successfulBatches { 0 };
    std::atomic<unsigned> m_coresForItems { 0 };
    Proc::RunControl m_control;
    // What the items in flight report, for the run's thread to hand on.
    std::mutex m_eventMutex;
    std::condition_variable m_eventArrived;
    std::deque<std::uint32_t> m_changedUids;
    std::vector<size_t> m_finished;
    std::vector<int64_t> m_doneUs;
    int64_t m_totalUs = 0;
    int m_lastPercent = -1;
    int m_lastRemaining = -2;

    // Held while a callback runs, so that the destructor can wait for it and then bar any more;
    // recursive, so that a callback may install callbacks.
    std::recursive_mutex m_callbackMutex;
    bool m_callbacksAllowed = true;

public:
    ItemChangedCallback m_itemChanged;
    TotalProgressCallback m_totalProgress;
    TranscondingResultCallback m_resultCallback;

private:
    std::thread m_thread;
};

Transcoder::Transcoder()
    : m_impl(std::make_unique<Impl>())
{
}

Transcoder::~Transcoder() = default;

void Transcoder::SetTemporaryDir(const ioPath& folder)
{
    m_impl->SetTemporaryDir(folder);
}

bool Transcoder::ReadyToStart() const
{
    return m_impl->ReadyToStart();
}

void Transcoder::SetItemChangedCallback(ItemChangedCallback callback)
{
    m_impl->Install(m_impl->m_itemChanged, std::move(callback));
}

void Transcoder::SetTotalProgressCallback(TotalProgressCallback callback)
{
    m_impl->Install(m_impl->m_totalProgress, std::move(callback));
}

void Transcoder::SetTranscondingResultCallback(TranscondingResultCallback callback)
{
    m_impl->Install(m_impl->m_resultCallback, std::move(callback));
}

void Transcoder::SetTranscoderModel(TranscoderModel* model)
{
    m_impl->SetModel(model);
}

void Transcoder::SetOverwriteExistingFiles(bool overwrite)
{
    m_impl->SetOverwrite(overwrite);
}

void Transcoder::SetKeepStreams(bool keep)
{
    m_impl->SetKeepStreams(keep);
}

void Transcoder::SetCoresForItems(unsigned cores)
{
    m_impl->SetCoresForItems(cores);
}

void Transcoder::Start(const std::vector<std::shared_ptr<DataItem>>& items)
{
    m_impl->Start(m_impl->MakeBatch(items));
}

void Transcoder::Pause()
{
    m_impl->Pause();
}

void Transcoder::Resume()
{
    m_impl->Resume();
}

void Transcoder::Stop()
{
    m_impl->End(Proc::RunControl::Request::Stop);
}

void Transcoder::Abort()
{
    m_impl->End(Proc::RunControl::Request::Abort);
}

void Transcoder::ExtractSubtitles(
    std::shared_ptr<DataItem> clone, std::uint32_t streamId, const ioPath& path, const std::string& formatName)
{
    std::vector<Impl::Unit> units;
    if (clone) {
        Impl::Unit unit;
        unit.sources = { clone };
        unit.target = clone;
        unit.subtitles = true;
        unit.streamId = streamId;
        unit.subtitlePath = path;
        unit.formatName = formatName;
        units.push_back(std::move(unit));
    }
    m_impl->Start(std::move(units));
}

bool Transcoder::IsEverySecondConversion() const
{
    return m_impl->IsEverySecondConversion();
}

} // namespace Zelmar
