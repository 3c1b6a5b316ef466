/*
 * Wraps a button that belongs to someone else, reporting its clicks to observers and switching its
 * marker on and off. The button is held through a QPointer, which turns null when the button is
 * destroyed, so the methods that touch it test it first. An adapter without a button still accepts
 * observers but stays silent.
 */
#include "Features/AIUpscaling/Details/AIUpscalingButtonAdapter.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include <QAbstractButton>
#include <QVariant>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

// The cast gives null for a null pointer or an object that is not a QAbstractButton, and then
// nothing is connected.
AIUpscalingButtonAdapter::AIUpscalingButtonAdapter(QObject* button)
    : m_button(qobject_cast<QAbstractButton*>(button))
{
    if (m_button) {
        QObject::connect(
            m_button.data(), &QAbstractButton::clicked, m_button.data(),
            [this] { m_observers.Notify(&UseCases::IAIUpscalingButtonPresenterObserver::OnButtonClicked); },
            Qt::DirectConnection);
    }
}

// The button may outlive the adapter, and the connected lambda holds this. It has no slot to name,
// so the connection is matched by its signal and by the button as receiver.
AIUpscalingButtonAdapter::~AIUpscalingButtonAdapter()
{
    if (m_button) {
        QObject::disconnect(m_button.data(), &QAbstractButton::clicked, m_button.data(), nullptr);
    }
}

void AIUpscalingButtonAdapter::RegisterEventHandler(UseCases::IAIUpscalingButtonPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingButtonAdapter::UnregisterEventHandler(UseCases::IAIUpscalingButtonPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void AIUpscalingButtonAdapter::ShowMarker()
{
    SetMarker(true);
}

void AIUpscalingButtonAdapter::HideMarker()
{
    SetMarker(false);
}

// The marker dot is the style sheet's to draw, selected on the button's "marker" property.
void AIUpscalingButtonAdapter::SetMarker(bool visible)
{
    if (m_button) {
        Util::ApplyWidgetStyle(m_button.data(), visible ? QStringLiteral("true") : QStringLiteral("false"), "marker");
    }
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
