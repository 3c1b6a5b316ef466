#pragma once

#include "base/Core/EventPublisher.h"

namespace Zelmar::Ostrel::Entities {

class IPlayerObserver;

// The preview player as the trim feature sees it: whether it plays, and a way to pause it.
class IPlayer : public Core::EventPublisher<IPlayerObserver> {
public:
    // Paused also stands for stopped and for a closed item.
    enum class State { Playing = 0, Paused = 1 };

    ~IPlayer() override = default;
    virtual void Pause() = 0;
    virtual bool IsPaused() const = 0;
};

class IPlayerObserver {
public:
    virtual void OnStateChanged(IPlayer::State state) = 0;
    virtual ~IPlayerObserver() = default;
};

} // namespace Zelmar::Ostrel::Entities
