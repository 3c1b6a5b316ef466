#pragma once

extern "C" {
#include <libavformat/avio.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Zelmar {
namespace Proc {

// The control state of one run, shared between the caller's thread (pause, resume, stop, abort)
// and the run's thread, which asks at every frame whether to go on.
class RunControl {
public:
    enum class Request { None, Stop, Abort };

    // Back to running, unpaused, with the clock restarted.
    void Reset();

    void Pause();
    void Resume();
    void RequestEnd(Request request);

    Request GetRequest() const { return m_request.load(); }
    bool IsEndRequested() const { return m_request.load() != Request::None; }
    bool IsPaused() const;

    // Waits while paused; throws EngineFailure(OPERATION_ABORTED) once stop or abort is asked.
    void CheckPoint();

    // For libav's blocking calls: they return as soon as an end is asked.
    AVIOInterruptCB InterruptCallback();

    // Time spent running since Reset, paused time left out.
    std::chrono::steady_clock::duration ActiveTime() const;

private:
    static int OnInterrupt(void* opaque);

    std::atomic<Request> m_request { Request::None };
    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    bool m_paused = false;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_pausedAt;
    std::chrono::steady_clock::duration m_pausedTotal {};
};

} // namespace Proc
} // namespace Zelmar
