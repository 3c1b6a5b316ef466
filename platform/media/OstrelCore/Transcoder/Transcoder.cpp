#include "media/OstrelCore/Transcoder/Transcoder.h"

#include "base/Exception/Exception.h"
#include "base/FilePath/FileHelpers.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/JobRunner.h"
#include "media/Engine/OutputPlacement.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/TranscodeSession.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <glog/logging.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

namespace Zelmar {

namespace {

// Creates the missing parts of the folder for this user alone and checks that the folder is a
// real folder of this user, so that nobody else can read or swap the files written there. The
// folders it makes are added to `made`, parents first.
bool EnsurePrivateFolder(const ioPath& folder, std::vector<ioPath>& made)
{
    const std::string text = folder.ToUtf8();
    if (text.empty()) {
        return false;
    }
    struct stat info { };
    if (::lstat(text.c_str(), &info) != 0) {
        const ioPath parent = folder.lexically_normal().parent_path();
        if (!parent.empty() && parent != folder && !Core::FileExists(parent) && !EnsurePrivateFolder(parent, made)) {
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
        if (m_thread.get_id() == std::this_thread::get_id()) {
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
        if (percent == m_lastPercent && remaining == m_lastRemaining) {
            return;
        }
        m_lastPercent = percent;
        m_lastRemaining = remaining;
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        if (m_callbacksAllowed && m_totalProgress) {
            m_totalProgress(percent, remaining);
        }
    }

    TranscondingResult RunBatch(const std::vector<Unit>& units)
    {
        TranscondingResult result;
        m_lastPercent = -1;
        m_lastRemaining = -2;
        int64_t totalUs = 0;
        std::vector<int64_t> lengths;
        for (const Unit& unit : units) {
            int64_t length = 0;
            for (const DataItemPtr& source : unit.sources) {
                length += std::max<int64_t>(0, source->GetDestinationDuration(true));
            }
            // A picture or an item of unknown length still counts for something.
            lengths.push_back(std::max<int64_t>(length, 1000000));
            totalUs += lengths.back();
        }
        bool allConverted = !units.empty();
        int64_t doneUs = 0;
        TotalProgress(0, 0);
        for (size_t i = 0; i < units.size(); ++i) {
            if (m_control.IsEndRequested()) {
                allConverted = false;
                break;
            }
            const PathList outputs = RunUnit(units[i], doneUs, lengths[i], totalUs);
            if (outputs.empty()) {
                allConverted = false;
            }
            result.outputs.insert(result.outputs.end(), outputs.begin(), outputs.end());
            doneUs += lengths[i];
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

    // Converts one unit; the outputs it wrote, none when it failed or was stopped.
    PathList RunUnit(const Unit& unit, int64_t doneUs, int64_t lengthUs, int64_t totalUs)
    {
        DataItem& target = *unit.target;
        const DataItemStatus before = target.GetStatus();
        target.SetStatus(DataItemStatusConverting);
        target.SetProgressPercent(0);
        target.SetProcessingError(Proc::ProcessingError());
        ItemChanged(target.GetUid());

        TranscoderModel* model = nullptr;
        ioPath folder;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            model = m_model;
            folder = m_temporaryDir;
        }
        OstrelCore::TranscodeJobBuilder::Options options;
        options.lossless = (model && model->IsLosslessConversionEnabled())
            || target.GetTranscodingFeatures() == TranscodingFeaturesHyperpass;
        options.overwrite = m_overwrite.load();
        options.workFolder = folder;

        Proc::ProcessingError error;
        Proc::ProcessingError warning;
        PathList outputs;
        OstrelCore::TranscodeJobBuilder::Built built;
        int itemPercent = 0;
        auto progress = [&](int percent, int) {
            const double fraction = (double(doneUs) + double(lengthUs) * percent / 100.0) / double(totalUs);
            TotalProgress(std::min(99, int(fraction * 100.0)), RemainingSeconds(fraction));
            if (percent != itemPercent) {
                itemPercent = percent;
                target.SetProgressPercent(percent);
                ItemChanged(target.GetUid());
            }
        };
        try {
            if (!EnsureFolder(folder)) {
                throw Proc::EngineFailure(
                    Proc::CAN_NOT_CREATE_OUTPUT_FILE, "The temporary folder " + folder.ToUtf8() + " cannot be used");
            }
            built = unit.subtitles ? OstrelCore::TranscodeJobBuilder::BuildSubtitleExtraction(
                        target, unit.streamId, unit.subtitlePath, unit.formatName, options)
                                   : OstrelCore::TranscodeJobBuilder::Build(unit.sources, target, options);
            Proc::TranscodeSession session(built.job, folder, m_control, progress);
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
        for (const ioPath& file : built.temporaryFiles) {
            Core::RemoveFile(file);
        }

        if (!outputs.empty() && !error.IsError()) {
            if (!unit.subtitles && outputs.front() != target.GetDestinationPath()) {
                // The planned name was taken meanwhile: the item points at the file really written.
                target.SetDestinationPath(outputs.front());
            }
            target.SetProgressPercent(100);
            // Converted with a stream left out: the item keeps why, and its row offers it.
            target.SetProcessingError(warning);
            target.SetStatus(DataItemStatusConverted);
        } else if (m_control.IsEndRequested()) {
            outputs.clear();
            target.SetProgressPercent(0);
            target.SetStatus(before);
        } else {
            outputs.clear();
            LOG(WARNING) << "Conversion of " << target.GetSourcePath() << " failed: " << error.GetErrorCode() << " "
                         << error.GetErrorDescription();
            target.SetProgressPercent(0);
            target.SetProcessingError(error);
            target.SetStatus(DataItemStatusFailed);
        }
        ItemChanged(target.GetUid());
        return outputs;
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
    std::atomic<unsigned> m_successfulBatches { 0 };
    Proc::RunControl m_control;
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
