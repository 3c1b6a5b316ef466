#pragma once

class QObject;

namespace Zelmar {
namespace Ostrel {

// Connects sender's signal to receiver's slot or signal when both exist: the receiver (the window,
// or the list that hosts the editor) need not offer every one.
void ConnectIfOffered(QObject* sender, const char* signal, QObject* receiver, const char* method);

} // namespace Ostrel
} // namespace Zelmar
