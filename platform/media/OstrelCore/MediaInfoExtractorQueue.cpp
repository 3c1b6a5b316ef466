#include "media/OstrelCore/MediaInfoExtractorQueue.h"

#include "base/RefCount/RefCountImpl.h"

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/DvdReader.h"
#include "media/OstrelCore/MediaProber.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <glog/logging.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Zelmar {

namespace {

// How much nicer than the thread that starts them the analysis workers are.
constexpr int WorkerNice = 5;

} // namespace

boost::intrusive_ptr<MediaInfoExtractorQueue> MediaInfoExtractorQueue::Create(TranscoderModel& model)
{
    return boost::intrusive_ptr<MediaInfoExtractorQueue>(new RefCountImpl<MediaInfoExtractorQueue>(model));
}

MediaInfoExtractorQueue::MediaInfoExtractorQueue(TranscoderModel& model)
    : m_model(&model)
{
}

MediaInfoExtractorQueue::~MediaInfoExtractorQueue()
{
    Detach();
}

// Analysis reads files and decodes one picture: a few workers keep the disk and the cores busy
// without starving the conversion that may run beside them.
unsigned MediaInfoExtractorQueue::GetWorkerCount()
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(cores, 2u, 8u);
}

void MediaInfoExtractorQueue::Add(const std::shared_ptr<DataItem>& item)
{
    if (!item) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) {
        return;
    }
    m_tasks.push_back(Task { item, ioPath(), nullptr, nullptr });
    StartWorkers();
    m_wake.notify_one();
}

void MediaInfoExtractorQueue::AddDVD(const ioPath& folder, const Conf::IPresetPtr& preset, const DvdFailure& onFailure)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping) {
        return;
    }
    m_tasks.push_back(Task { nullptr, folder, preset, onFailure });
    StartWorkers();
    m_wake.notify_one();
}

void MediaInfoExtractorQueue::AbortPendingActions()
{
    std::deque<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        dropped.swap(m_tasks);
    }
    // The dropped tasks' callbacks and items go away here, outside the lock.
    dropped.clear();
}

bool MediaInfoExtractorQueue::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_tasks.empty() || m_running > 0;
}

void MediaInfoExtractorQueue::Detach()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        ++m_generation;
        m_tasks.clear();
        workers.swap(m_workers);
    }
    m_wake.notify_all();
    for (std::thread& worker : workers) {
        // A model observer may drop the last reference to the queue on a worker; that worker
        // cannot wait for itself.
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_model = nullptr;
}

void MediaInfoExtractorQueue::StartWorkers()
{
    const unsigned wanted = std::min<unsigned>(GetWorkerCount(), unsigned(m_tasks.size() + m_running));
    while (m_workers.size() < wanted) {
        m_workers.emplace_back([this] { WorkerLoop(); });
    }
}

void MediaInfoExtractorQueue::WorkerLoop()
{
    // A thousand files keep every worker busy: a little below the threads started with the
    // program (the GUI thread first), the window keeps the processor it needs to show their rows
    // while they are analysed. Raising one's own nice value needs no privilege; on an idle
    // machine it changes nothing.
    const id_t self = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, self);
    if (errno == 0) {
        ::setpriority(PRIO_PROCESS, self, std::min(19, nice + WorkerNice));
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
        if (m_stopping) {
            return;
        }
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_running;
        const std::uint64_t generation = m_generation;
        lock.unlock();
        try {
            if (task.item) {
                Run(task, generation);
            } else {
                RunDvd(task, generation);
            }
        } catch (const std::exception& e) {
            LOG(ERROR) << "Media analysis failed: " << e.what();
        } catch (...) {
            LOG(ERROR) << "Media analysis failed with an unknown exception";
        }
        task = Task();
        lock.lock();
        --m_running;
        TranscoderModel* model = m_stopping ? nullptr : m_model;
        if (model) {
            // Told after the count went down, so the model sees the queue idle after the last item.
            lock.unlock();
            model->OnAnalysisStateChanged();
            lock.lock();
        }
    }
}

void MediaInfoExtractorQueue::Run(const Task& task, std::uint64_t generation)
{
    const auto aborted = [this, generation] { return m_generation != generation; };
    DataItem::AnalysisResult result;
    if (task.item->IsDVD()) {
        try {
            result = DvdReader(task.item->GetSourcePath()).ProbeTitle(task.item->GetDVDTitle(), aborted);
        } catch (const std::exception& e) {
            result.status = DataItemStatusCannotOpen;
            result.error = Proc::ProcessingError(Proc::CANT_OPEN_FILE, e.what());
        }
    } else {
        result = MediaProber::ProbeFile(task.item->GetSourcePath(), aborted);
    }
    if (aborted() || result.status == DataItemStatusAnalyzing) {
        return;
    }
    TranscoderModel* model = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        model = m_stopping ? nullptr : m_model;
    }
    if (model) {
        model->OnItemAnalysed(task.item, result);
    } else {
        task.item->SetAnalysisResult(result);
    }
}

void MediaInfoExtractorQueue::RunDvd(const Task& task, std::uint64_t generation)
{
    std::unique_ptr<DvdReader> reader;
    Proc::TranscodingErrors failure = Proc::NO_ERRORS;
    try {
        reader = std::make_unique<DvdReader>(task.dvdFolder);
    } catch (const std::exception& e) {
        LOG(WARNING) << "Cannot open DVD: " << e.what();
        failure = Proc::CANT_OPEN_FILE;
    }
    if (m_generation != generation) {
        return;
    }
    if (!reader) {
        if (task.onFailure) {
            task.onFailure(task.dvdFolder, failure);
        }
        return;
    }
    TranscoderModel* model = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        model = m_stopping ? nullptr : m_model;
    }
    if (model) {
        model->AddDvdTitles(task.dvdFolder, task.preset, reader->GetVolumeName(), reader->GetTitles());
    }
}

} // namespace Zelmar
