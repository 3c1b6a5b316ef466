/*
 * Merges the changes of a slider drag into spaced calls of one callback: Report marks a change as
 * pending, and the timer or the slider's release flushes it.
 */
#include "Effect/SettingsWidgets/PreviewChangeThrottle.h"

#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace Zelmar {

namespace {

constexpr int DragNotifyMs = 150;

} // namespace

PreviewChangeThrottle::PreviewChangeThrottle(std::function<void()> notify, QObject* parent)
    : QObject(parent)
    , m_notify(std::move(notify))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(DragNotifyMs);
    connect(m_timer, &QTimer::timeout, this, &PreviewChangeThrottle::Flush);
}

void PreviewChangeThrottle::Report(bool dragging)
{
    if (dragging) {
        m_pending = true;
        // A running timer is not restarted, or a steady drag would keep putting the callback off.
        // Changes at 0, 50 and 100 ms give one call at about 150 ms.
        if (!m_timer->isActive()) {
            m_timer->start();
        }
        return;
    }
    // The direct call below also covers a held change, so that one is dropped first.
    Cancel();
    m_notify();
}

void PreviewChangeThrottle::Report()
{
    Report(std::any_of(m_sliders.begin(), m_sliders.end(), [](const QSlider* slider) { return slider->isSliderDown(); }));
}

void PreviewChangeThrottle::WatchSliders(const QList<QSlider*>& sliders)
{
    for (QSlider* slider : sliders) {
        m_sliders.append(slider);
        connect(slider, &QSlider::sliderReleased, this, &PreviewChangeThrottle::Flush);
    }
}

void PreviewChangeThrottle::Flush()
{
    if (m_pending) {
        m_pending = false;
        m_notify();
    }
}

void PreviewChangeThrottle::Cancel()
{
    m_timer->stop();
    m_pending = false;
}

} // namespace Zelmar
