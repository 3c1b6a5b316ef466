#pragma once

#include <QObject>

#include <QList>

#include <functional>

class QSlider;
class QTimer;

namespace Zelmar {

// A slider drag writes the edited item at every step, but rebuilding the preview that often
// would stall the window: while a drag lasts, the change is told at most once an interval, and
// once more when it ends.
class PreviewChangeThrottle : public QObject {
    Q_OBJECT
public:
    PreviewChangeThrottle(std::function<void()> notify, QObject* parent);

    // A change to tell; dragging says whether a slider is still held.
    void Report(bool dragging);
    // A change to tell, held back while any watched slider is dragged.
    void Report();
    // The sliders whose drags hold changes back; letting one go tells what was held.
    void WatchSliders(const QList<QSlider*>& sliders);
    // Tells a change held back during a drag (the drag ended, or the interval passed).
    void Flush();
    // Forgets a held change: the item it belonged to is no longer edited.
    void Cancel();

private:
    std::function<void()> m_notify;
    QTimer* m_timer;
    QList<QSlider*> m_sliders;
    bool m_pending = false;
};

} // namespace Zelmar
