/*
 * Guards on one object can nest, because each restores the state blockSignals returned; the object
 * must outlive the guard.
 */
#include "ui/QtUtil/SignalBlockGuard.h"

#include <QObject>

namespace Zelmar::Util {

SignalBlockGuard::SignalBlockGuard(QObject* object)
    : m_object(object)
    , m_previous(object ? object->blockSignals(true) : false)
{
}

SignalBlockGuard::~SignalBlockGuard()
{
    if (m_object) {
        m_object->blockSignals(m_previous);
    }
}

} // namespace Zelmar::Util
