#pragma once

class QObject;

namespace Zelmar {
namespace Ostrel {

// Connects sender's signal to receiver's slot or signal when both exist: the receiver (the window,
// or the list that hosts the editor) need not offer every one.
void ConnectIfOffered(QObject* sender, const char* signal, QObject* receiver, const char* method);

// What an audio or video controller asks of the window: apply its rate to all, make or abort a
// preview clip, and the rate type it switched to.
void ConnectBitrateRequests(QObject* controller, QObject* receiver);

} // namespace Ostrel
} // namespace Zelmar
