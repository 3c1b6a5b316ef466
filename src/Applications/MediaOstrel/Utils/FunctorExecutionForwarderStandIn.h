#pragma once

#include <QObject>

#include <functional>

namespace Zelmar {
namespace Ostrel {
namespace StandIn {

// Runs functions on the thread that made the forwarder, one at a time and in the order given.
// Functions still queued when the forwarder goes are dropped: a queued call is delivered to this
// object, and Qt discards the events of a receiver that is deleted.
//
// Kept under its own name until the Qt utility layer's Zelmar::Util::FunctorExecutionForwarder is
// available here; the adapters name the forwarder through one alias.
class FunctorExecutionForwarder : public QObject {
public:
    FunctorExecutionForwarder();
    ~FunctorExecutionForwarder() override;

    // Any thread, several at once.
    void Forward(std::function<void()> function) const;
};

} // namespace StandIn
} // namespace Ostrel
} // namespace Zelmar
