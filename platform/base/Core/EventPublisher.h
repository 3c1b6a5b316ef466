#pragma once

namespace Zelmar { namespace Core {

// The side of an observer list that observers see: they register and unregister themselves.
// Publishers derive their port interfaces from it and keep an EventHandlerList to do the work.
template <class Observer>
class EventPublisher {
public:
    virtual void RegisterEventHandler(Observer* observer) = 0;
    virtual void UnregisterEventHandler(Observer* observer) = 0;
    virtual ~EventPublisher() = default;

    // Some publishers speak of adding and removing observers; both spellings mean the same.
    void AddObserver(Observer* observer) { RegisterEventHandler(observer); }
    void RemoveObserver(Observer* observer) { UnregisterEventHandler(observer); }
};

}} // namespace Zelmar::Core
