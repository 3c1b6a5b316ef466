#pragma once

#include "base/FilePath/ioPath.h"
#include "media/FormatConfig/IPreset.h"
#include "media/ProcessingApi/TranscodingErrors.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Zelmar {

class DataItem;
class TranscoderModel;

// Analyses the model's new items on a bounded pool of worker threads, several at a time, and
// reads DVD folders into items. Results go back to the model, which tells its observers.
class MediaInfoExtractorQueue
    : public boost::intrusive_ref_counter<MediaInfoExtractorQueue, boost::thread_safe_counter> {
public:
    using DvdFailure = std::function<void(const ioPath&, Proc::TranscodingErrors)>;

    static boost::intrusive_ptr<MediaInfoExtractorQueue> Create(TranscoderModel& model);
    ~MediaInfoExtractorQueue();

    void Add(const std::shared_ptr<DataItem>& item);
    void AddDVD(const ioPath& folder, const Conf::IPresetPtr& preset, const DvdFailure& onFailure);
    // Drops the waiting work and interrupts the running analyses; their items stay unanalysed.
    void AbortPendingActions();
    void RemoveAll() { AbortPendingActions(); }
    bool IsBusy() const;

    // Stops the workers and forgets the model; the model calls it before it goes away.
    void Detach();

    static unsigned GetWorkerCount();

private:
    struct Task {
        std::shared_ptr<DataItem> item;
        ioPath dvdFolder;
        Conf::IPresetPtr preset;
        DvdFailure onFailure;
    };

    explicit MediaInfoExtractorQueue(TranscoderModel& model);
    void StartWorkers();
    void WorkerLoop();
    void Run(const Task& task, std::uint64_t generation);
    void RunDvd(const Task& task, std::uint64_t generation);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    std::vector<std::thread> m_workers;
    unsigned m_running = 0;
    bool m_stopping = false;
    // Bumped by every abort; a running analysis of an older generation stops.
    std::atomic<std::uint64_t> m_generation { 0 };
    TranscoderModel* m_model;
};

} // namespace Zelmar
