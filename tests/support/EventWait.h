#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace Zelmar {
namespace Test {

// Runs the event loop of this thread in slices of sliceMs until done() holds, resting restMs
// between slices (for work on other threads); false when timeoutMs ran out first.
inline bool ProcessEventsUntil(
    const std::function<bool()>& done, int timeoutMs = 5000, int sliceMs = 10, int restMs = 0)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
        if (restMs > 0) {
            QThread::msleep(restMs);
        }
    }
    return true;
}

} // namespace Test
} // namespace Zelmar
