/*
 * Answers the player port from the control panel and passes its state changes on; without a panel
 * it counts as paused and Pause does nothing.
 */
#include "Features/Cut/Entities/PlayerProxy.h"

namespace Zelmar::Ostrel::Entities {

PlayerProxy::PlayerProxy(IPlaybackPanel* panel)
    : m_panel(panel)
{
}

void PlayerProxy::Pause()
{
    if (m_panel) {
        m_panel->PauseIfPlaying();
    }
}

bool PlayerProxy::IsPaused() const
{
    return !m_panel || !m_panel->IsPlaying();
}

void PlayerProxy::NotifyStateChanged(State state)
{
    m_observers.Notify(&IPlayerObserver::OnStateChanged, state);
}

} // namespace Zelmar::Ostrel::Entities
