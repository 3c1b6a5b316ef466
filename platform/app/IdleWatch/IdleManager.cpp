/*
 * Measures idle time on one timer that starts at construction and is not restarted. Input seen by
 * the filter only stores the timer's current reading.
 */
#include "app/IdleWatch/IdleManager.h"

#include <QCoreApplication>
#include <QEvent>

namespace Zelmar { namespace App {

IdleManager::IdleManager()
{
    m_sinceInput.start();
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

IdleManager::~IdleManager()
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

std::int64_t IdleManager::GetIdleTimeMs() const
{
    // Input at 5000 ms read back at 12000 ms gives 7000. Before any input the stored value is 0,
    // so idle time counts from construction.
    return m_sinceInput.elapsed() - m_lastInputMs.load();
}

bool IdleManager::IsIdle(std::int64_t thresholdMs) const
{
    return GetIdleTimeMs() >= thresholdMs;
}

bool IdleManager::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
        m_lastInputMs.store(m_sinceInput.elapsed());
        break;
    default:
        break;
    }
    // The base filter returns false, so watched events still reach their targets.
    return QObject::eventFilter(watched, event);
}

}} // namespace Zelmar::App
