/*
 * Makes one exchange per connection: connect, write the frame, then collect bytes until
 * CheckFrameHeader sees a whole answer, which DecodeAnswer unpacks. One clock covers all the
 * steps, so time spent connecting is taken from the time left for reading.
 */
#include "ipc/IpcProtocol/IpcClient.h"

#include <QElapsedTimer>
#include <QLocalSocket>

namespace Zelmar {
namespace UniqueIPC {

ClientResult IpcClient::Call(const QString& serverName, const CallFrame& call, int timeoutMs)
{
    return Exchange(serverName, EncodeCall(call), timeoutMs);
}

ClientResult IpcClient::Exchange(const QString& serverName, const QByteArray& bytes, int timeoutMs)
{
    ClientResult result;
    QElapsedTimer clock;
    clock.start();
    // Kept at 1 or more, as Qt takes -1 as a wait without end: 1200 ms into a limit of 1000 gives
    // 1, not -200.
    const auto left = [&] { return std::max(1, timeoutMs - static_cast<int>(clock.elapsed())); };

    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(left())) {
        result.error = socket.errorString().toStdString();
        return result;
    }
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && clock.elapsed() < timeoutMs) {
        if (!socket.waitForBytesWritten(left())) {
            // Not an error yet: the endpoint may have refused and closed early, and its answer can
            // still be read.
            break;
        }
    }
    QByteArray buffer;
    while (clock.elapsed() < timeoutMs) {
        const FrameCheck header = CheckFrameHeader(buffer);
        if (header.status == FrameStatus::Malformed) {
            result.error = header.error;
            return result;
        }
        if (header.status == FrameStatus::Complete) {
            const FrameCheck decoded = DecodeAnswer(buffer.left(header.frameSize), result.answer);
            result.answered = decoded.status == FrameStatus::Complete;
            result.error = decoded.error;
            return result;
        }
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left())) {
            // Bytes that came before the close are still read; only a closed and empty socket ends
            // the wait early.
            if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) {
                result.error = "the connection closed without an answer";
                return result;
            }
            continue;
        }
        buffer.append(socket.readAll());
    }
    result.error = "no answer in time";
    return result;
}

} // namespace UniqueIPC
} // namespace Zelmar
