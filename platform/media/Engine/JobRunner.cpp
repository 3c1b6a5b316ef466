/*
 * Start hands a job over to one worker thread, which sleeps in Loop until a job or shutdown
 * arrives, runs the job through a TranscodeSession and reports one JobResult. m_mutex guards the
 * job state and the folder, while m_callbackMutex guards the callbacks and stays held while one
 * runs. Pause, Stop and Abort only leave a request in m_control, which the session shares.
 */
#include "media/Engine/JobRunner.h"

#include "base/Exception/Exception.h"
#include "media/Engine/EngineFailure.h"
#include "media/Engine/TranscodeSession.h"

#include <cstdlib>
#include <new>

namespace Zelmar {
namespace Proc {

JobRunner::JobRunner()
    : m_temporaryDir(DefaultTemporaryDir())
{
    // Started in the body, once the members that Loop reads are built.
    m_thread = std::thread([this] { Loop(); });
}

// Callbacks are barred first, which waits for one in progress. Then a job not yet picked up is
// dropped, and the running one is told to abort so that the join can return.
JobRunner::~JobRunner()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        m_callbacksAllowed = false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shutdown = true;
        m_pending.reset();
    }
    m_control.RequestEnd(RunControl::Request::Abort);
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

ioPath JobRunner::DefaultTemporaryDir()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Only an absolute path counts: "/var/c" gives "/var/c/MediaOstrel/TranscoderTemp", while an
    // unset, empty or relative value falls through to HOME.
    if (cache && *cache == '/') {
        return ioPath(cache) / "MediaOstrel" / "TranscoderTemp";
    }
    const char* home = std::getenv("HOME");
    return ioPath(home && *home ? home : "/tmp") / ".cache" / "MediaOstrel" / "TranscoderTemp";
}

void JobRunner::SetTemporaryDir(const ioPath& folder)
{
    // Loop copies the folder when it picks a job up, so a change never moves a job already under
    // way.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_temporaryDir = folder;
}

ioPath JobRunner::GetTemporaryDir() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_temporaryDir;
}

void JobRunner::SetProgressCallback(ProgressCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_progress = std::move(callback);
}

void JobRunner::SetResultCallback(ResultCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_result = std::move(callback);
}

bool JobRunner::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

void JobRunner::Start(TranscodeJob job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running) {
            throw AddCallStack<std::logic_error>("A conversion is already running");
        }
        // Set under the same lock as the test above, so two simultaneous calls cannot both pass
        // it.
        m_running = true;
        // Here rather than on the run's thread: a stop asked right after Start must not be lost.
        m_control.Reset();
        m_pending = std::make_unique<TranscodeJob>(std::move(job));
    }
    // Loop and WaitUntilIdle sleep on the same condition, so waking just one thread could wake the
    // wrong one.
    m_changed.notify_all();
}

void JobRunner::Pause()
{
    if (IsRunning()) {
        m_control.Pause();
    }
}

void JobRunner::Resume()
{
    m_control.Resume();
}

void JobRunner::Stop()
{
    if (IsRunning()) {
        m_control.RequestEnd(RunControl::Request::Stop);
    }
}

void JobRunner::Abort()
{
    if (IsRunning()) {
        m_control.RequestEnd(RunControl::Request::Abort);
    }
}

bool JobRunner::WaitUntilIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // True can come before the result callback has run, since Loop clears m_running first.
    return m_changed.wait_for(lock, timeout, [this] { return !m_running; });
}

void JobRunner::Loop()
{
    for (;;) {
        std::unique_ptr<TranscodeJob> job;
        ioPath folder;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_shutdown || m_pending; });
            if (m_shutdown) {
                return;
            }
            job = std::move(m_pending);
            folder = m_temporaryDir;
        }
        // Run without m_mutex, so that Stop, Abort and IsRunning can get in meanwhile.
        const JobResult result = RunOne(*job, folder);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Cleared before the callback, or a Start made from it would throw.
            m_running = false;
        }
        m_changed.notify_all();
        // Taken only after m_mutex is released: a callback that calls Start locks the two in the
        // opposite order.
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        if (m_callbacksAllowed && m_result) {
            // Copied, so that the callback may install another.
            const ResultCallback callback = m_result;
            callback(result);
        }
    }
}

JobResult JobRunner::RunOne(const TranscodeJob& job, const ioPath& folder)
{
    JobResult result;
    auto progress = [this](int percent, int remaining) {
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        if (m_callbacksAllowed && m_progress) {
            m_progress(percent, remaining);
        }
    };
    try {
        TranscodeSession session(job, folder, m_control, progress);
        result.outputs = session.Run();
        result.outcome = JobResult::Outcome::Succeeded;
        if (!session.Warnings().empty()) {
            // Only the first warning reaches the result.
            result.warning = session.Warnings().front();
        }
        return result;
    } catch (const EngineFailure& failure) {
        result.error = failure.Error();
    } catch (const std::bad_alloc&) {
        result.error = ProcessingError(MEMORY_ENCODER_NOT_ENOUGH);
    } catch (const std::exception& e) {
        result.error = ProcessingError(INTERNAL_ERROR, e.what());
    }
    // Reached only after an exception. A requested end outranks whatever error was caught, while a
    // run that completed despite a late request has already returned as succeeded.
    switch (m_control.GetRequest()) {
    case RunControl::Request::Stop:
        result.outcome = JobResult::Outcome::Stopped;
        result.error = ProcessingError(OPERATION_ABORTED);
        break;
    case RunControl::Request::Abort:
        result.outcome = JobResult::Outcome::Aborted;
        result.error = ProcessingError(OPERATION_ABORTED);
        break;
    case RunControl::Request::None:
        result.outcome = JobResult::Outcome::Failed;
        break;
    }
    return result;
}

} // namespace Proc
} // namespace Zelmar
