#include "Utils/FunctorExecutionForwarderStandIn.h"

#include <QMetaObject>

namespace Zelmar {
namespace Ostrel {
namespace StandIn {

FunctorExecutionForwarder::FunctorExecutionForwarder() = default;

FunctorExecutionForwarder::~FunctorExecutionForwarder() = default;

void FunctorExecutionForwarder::Forward(std::function<void()> function) const
{
    // Always queued, also on the owner's thread, so a caller never re-enters its observer.
    if (!function) {
        return;
    }
    QMetaObject::invokeMethod(
        const_cast<FunctorExecutionForwarder*>(this), [function = std::move(function)]() { function(); },
        Qt::QueuedConnection);
}

} // namespace StandIn
} // namespace Ostrel
} // namespace Zelmar
