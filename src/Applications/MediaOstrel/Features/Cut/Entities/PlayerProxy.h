#pragma once

#include "Features/Cut/Entities/IPlaybackPanel.h"
#include "Features/Cut/Entities/IPlayer.h"
#include "base/Core/EventHandlerList.h"

namespace Zelmar::Ostrel::Entities {

// The player port over the control panel that owns the proxy and outlives it. GUI thread only.
class PlayerProxy : public IPlayer {
public:
    explicit PlayerProxy(IPlaybackPanel* panel);

    void RegisterEventHandler(IPlayerObserver* observer) override { m_observers.RegisterEventHandler(observer); }
    void UnregisterEventHandler(IPlayerObserver* observer) override { m_observers.UnregisterEventHandler(observer); }

    void Pause() override;
    bool IsPaused() const override;

    // The panel tells of every change of its playing state while it holds an item.
    void NotifyStateChanged(State state);

private:
    Core::EventHandlerList<IPlayerObserver> m_observers;
    IPlaybackPanel* m_panel;
};

} // namespace Zelmar::Ostrel::Entities
