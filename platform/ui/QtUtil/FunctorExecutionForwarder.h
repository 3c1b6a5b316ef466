#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace Zelmar::Util {

// Runs functions on the thread that created the forwarder. Forward may be called from any
// thread, also from several at once; the functions run later, one at a time and in the order
// they were handed over, from that thread's event loop. A function still waiting when the
// forwarder is destroyed is dropped and never runs, even when Forward races with the
// destruction.
class FunctorExecutionForwarder : public QObject {
    Q_OBJECT

public:
    FunctorExecutionForwarder();
    ~FunctorExecutionForwarder() override;

    FunctorExecutionForwarder(const FunctorExecutionForwarder&) = delete;
    FunctorExecutionForwarder& operator=(const FunctorExecutionForwarder&) = delete;

    void Forward(std::function<void()> function) const;

private:
    class Queue;
    static void PostDelivery(QObject* receiver, const std::weak_ptr<Queue>& queue);

    std::shared_ptr<Queue> m_queue;
};

} // namespace Zelmar::Util
