/*
 * One mutex guards the pause state and the clock, while the request is also atomic so that libav's
 * interrupt callback can poll it without locking. Resume and RequestEnd wake a run held in
 * CheckPoint. A request stands until Reset, so each CheckPoint before that throws.
 */
#include "media/Engine/RunControl.h"

#include "media/Engine/EngineFailure.h"

namespace Zelmar {
namespace Proc {

void RunControl::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_request = Request::None;
    m_paused = false;
    m_started = std::chrono::steady_clock::now();
    m_pausedTotal = {};
}

void RunControl::Pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second Pause must not move m_pausedAt, or the pause so far would count as running time.
    if (!m_paused) {
        m_paused = true;
        m_pausedAt = std::chrono::steady_clock::now();
    }
}

void RunControl::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_paused) {
            return;
        }
        m_paused = false;
        m_pausedTotal += std::chrono::steady_clock::now() - m_pausedAt;
    }
    m_resumed.notify_all();
}

void RunControl::RequestEnd(Request request)
{
    {
        // Locked although the request is atomic: it could otherwise change between CheckPoint's
        // test and its sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Abort is the stronger request: a stop does not weaken an abort already asked.
        if (m_request.load() != Request::Abort) {
            m_request = request;
        }
    }
    m_resumed.notify_all();
}

bool RunControl::IsPaused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

void RunControl::CheckPoint()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_resumed.wait(lock, [this] { return !m_paused || m_request.load() != Request::None; });
    if (m_request.load() != Request::None) {
        throw EngineFailure(OPERATION_ABORTED);
    }
}

AVIOInterruptCB RunControl::InterruptCallback()
{
    // The callback keeps a bare pointer, so this object must outlive whatever holds it.
    return AVIOInterruptCB { &RunControl::OnInterrupt, this };
}

int RunControl::OnInterrupt(void* opaque)
{
    return static_cast<RunControl*>(opaque)->IsEndRequested() ? 1 : 0;
}

std::chrono::steady_clock::duration RunControl::ActiveTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    auto paused = m_pausedTotal;
    // A pause still going on counts too: paused at 10 s and asked at 15 s, the answer stays 10 s.
    if (m_paused) {
        paused += now - m_pausedAt;
    }
    return now - m_started - paused;
}

} // namespace Proc
} // namespace Zelmar
