/*
 * Connects signals and methods by their signature text at run time, so a mediator can serve any
 * QObject as receiver without knowing its class. A pair is joined only if both ends exist;
 * otherwise the call quietly does nothing.
 */
#include "QualityEditor/MediatorConnections.h"

#include <QMetaMethod>
#include <QObject>

namespace Zelmar {
namespace Ostrel {

void ConnectIfOffered(QObject* sender, const char* signal, QObject* receiver, const char* method)
{
    if (!sender || !receiver) {
        return;
    }
    // Signatures are normalized first, since the lookup compares exact text and stray spaces would
    // make it fail with -1.
    const int signalIndex = sender->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal));
    const int methodIndex = receiver->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(method));
    if (signalIndex < 0 || methodIndex < 0) {
        return;
    }
    QObject::connect(
        sender, sender->metaObject()->method(signalIndex), receiver, receiver->metaObject()->method(methodIndex));
}

void ConnectBitrateRequests(QObject* controller, QObject* receiver)
{
    // Each request stands alone: a receiver lacking one of these methods still gets the others.
    ConnectIfOffered(controller, "ApplyBitrateToAll(uint32_t)", receiver, "ApplyBitrateToAll(uint32_t)");
    ConnectIfOffered(controller, "PreviewClipAborted()", receiver, "PreviewClipAborted()");
    ConnectIfOffered(
        controller, "PreviewClipRequested(uint32_t,qint64)", receiver, "PreviewClipRequested(uint32_t,qint64)");
    ConnectIfOffered(controller, "BitrateTypeChanged(int)", receiver, "BitrateTypeChanged(int)");
}

} // namespace Ostrel
} // namespace Zelmar
