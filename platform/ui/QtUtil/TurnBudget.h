#pragma once

#include <QElapsedTimer>

namespace Zelmar::Util {

// The work a thread's event loop does in slices (queued core events, list rows opening, lists
// filling) shares one budget per turn of the loop. Each worker stops at the end of its own slice,
// or sooner once the turn has used the budget between them; each still does one piece of work a
// turn, so none of them starves. One slice each made a turn that ran them all as long as their
// sum, and the window stalled for it.
class TurnBudget {
public:
    // What the slices of one turn may take together, from the first of them on.
    static constexpr qint64 TurnMs = 6;

    // Starts a worker's slice (and the turn's clock, for the first slice of a turn).
    static void StartSlice(QElapsedTimer& slice);
    // Whether a worker whose slice began with StartSlice, and may last sliceMs, stops now.
    // On a thread without an event dispatcher only the worker's own slice counts.
    static bool Spent(const QElapsedTimer& slice, qint64 sliceMs);
    // Milliseconds the slices of the current turn have taken so far.
    static qint64 UsedInTurn();
};

} // namespace Zelmar::Util
