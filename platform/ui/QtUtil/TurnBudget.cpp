#include "ui/QtUtil/TurnBudget.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>

namespace Zelmar::Util {

namespace {

// Per thread: the dispatcher tells when its loop is about to wait for events or has woken
// without waiting; the turn's clock starts with the first slice after either, so that the time
// spent waiting is never counted against the turn.
struct TurnClock {
    QPointer<QAbstractEventDispatcher> dispatcher;
    QElapsedTimer clock;
    bool newTurn = true;
};

TurnClock& ClockOfThisThread()
{
    thread_local TurnClock turn;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (dispatcher && turn.dispatcher != dispatcher) {
        turn.dispatcher = dispatcher;
        turn.newTurn = true;
        // Emitted on this thread, the thread of the dispatcher: no context object is needed.
        TurnClock* self = &turn;
        const auto startTurn = [self] { self->newTurn = true; };
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, startTurn);
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, startTurn);
    }
    return turn;
}

} // namespace

qint64 TurnBudget::UsedInTurn()
{
    TurnClock& turn = ClockOfThisThread();
    if (!turn.dispatcher) {
        return 0;
    }
    if (turn.newTurn) {
        turn.newTurn = false;
        turn.clock.start();
    }
    return turn.clock.elapsed();
}

void TurnBudget::StartSlice(QElapsedTimer& slice)
{
    UsedInTurn();
    slice.start();
}

bool TurnBudget::Spent(const QElapsedTimer& slice, qint64 sliceMs)
{
    return slice.elapsed() >= sliceMs || UsedInTurn() >= TurnMs;
}

} // namespace Zelmar::Util
