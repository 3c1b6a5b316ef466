#pragma once

#include "ipc/IpcProtocol/IpcFrame.h"

#include <QByteArray>
#include <QString>

namespace Zelmar {
namespace UniqueIPC {

struct ClientResult {
    // False when no answer came: nobody listens, the connection broke, the time ran out, or the
    // answer was not a frame of this protocol.
    bool answered = false;
    AnswerFrame answer;
    std::string error;
};

// The calling side: blocks its thread for at most timeoutMs, so it belongs on a worker thread or
// in another program, never on a GUI thread.
class IpcClient {
public:
    static ClientResult Call(const QString& serverName, const CallFrame& call, int timeoutMs);
    // Sends the bytes as they are and reads one answer: for peers that build frames themselves.
    static ClientResult Exchange(const QString& serverName, const QByteArray& bytes, int timeoutMs);
};

} // namespace UniqueIPC
} // namespace Zelmar
