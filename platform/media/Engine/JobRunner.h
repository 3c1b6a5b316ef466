#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/JobResult.h"
#include "media/Engine/RunControl.h"
#include "media/Engine/TranscodeJob.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Zelmar {
namespace Proc {

// Runs conversion jobs one at a time on a thread of its own. Every Start ends in exactly one result
// callback; progress and result callbacks come from that thread. A callback may start the next job.
// The destructor aborts the running job and joins the thread; no callback starts after it began.
class JobRunner {
public:
    using ProgressCallback = std::function<void(int percent, int remainingSeconds)>;
    using ResultCallback = std::function<void(const JobResult&)>;

    JobRunner();
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Outputs are written there first; missing, it is created private to the user.
    void SetTemporaryDir(const ioPath& folder);
    ioPath GetTemporaryDir() const;
    void SetProgressCallback(ProgressCallback callback);
    void SetResultCallback(ResultCallback callback);

    // True from Start until the result callback is called.
    bool IsRunning() const;
    // Throws std::logic_error while a job runs.
    void Start(TranscodeJob job);
    void Pause();
    void Resume();
    // Both end the job within a frame and leave nothing of it behind; the result says which.
    void Stop();
    void Abort();

    // Waits until no job runs; false when the time ran out first.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

    // The temporary folder of conversions, unless one is set: "MediaOstrel/TranscoderTemp" in the
    // user's cache folder. The program's start sweeps it of what killed runs left.
    static ioPath DefaultTemporaryDir();

private:
    void Loop();
    JobResult RunOne(const TranscodeJob& job, const ioPath& folder);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::unique_ptr<TranscodeJob> m_pending;
    bool m_running = false;
    bool m_shutdown = false;
    ioPath m_temporaryDir;
    ProgressCallback m_progress;
    ResultCallback m_result;
    // Held while a callback runs, so the destructor can wait for it and then bar any more;
    // recursive, so that a callback may install callbacks.
    std::recursive_mutex m_callbackMutex;
    bool m_callbacksAllowed = true;
    RunControl m_control;
    std::thread m_thread;
};

} // namespace Proc
} // namespace Zelmar
