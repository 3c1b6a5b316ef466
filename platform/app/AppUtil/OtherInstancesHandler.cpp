/*
 * Lets a later start wait for the single-instance lock or hand its request to the instance holding
 * it. processInstances builds one request and repeats AskOnce until an answer, a free lock or the
 * end of the time allowed. Only an "ok" answer sets m_terminate; taking over the lock leaves it
 * false, so this process carries on as the running instance.
 */
#include "app/AppUtil/OtherInstancesHandler.h"

#include "app/AppUtil/SingleInstance.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

namespace Zelmar {
namespace App {

namespace {
constexpr int ActivateFlag = 1;
constexpr int AnswerTimeoutMs = 1000;
} // namespace

OtherInstancesHandler::OtherInstancesHandler(const QString& id, QObject* parent)
    : QObject(parent)
    , m_id(id)
{
}

bool OtherInstancesHandler::waitForOtherInstance(int timeoutMs)
{
    return AcquireSingleInstanceLock(m_id, timeoutMs);
}

bool OtherInstancesHandler::AskOnce(const QByteArray& request, int timeoutMs)
{
    ++m_attempts;
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceServerName(m_id));
    // One connection attempt gets at most a second, or less when less of the overall time is left.
    if (!socket.waitForConnected(std::min(timeoutMs, AnswerTimeoutMs))) {
        if (socket.error() == QLocalSocket::ServerNotFoundError
            || socket.error() == QLocalSocket::ConnectionRefusedError) {
            // Nobody listens: the running instance may be gone, and then there is nobody to ask.
            m_instanceGone = AcquireSingleInstanceLock(m_id, 0);
        }
        return false;
    }
    socket.write(request);
    // Qt takes a timeout of -1 as waiting without end, so an overrun clock is held at 1 ms.
    if (!socket.waitForBytesWritten(std::max(1, timeoutMs - int(clock.elapsed())))) {
        return false;
    }
    QByteArray answer;
    // The answer may arrive in pieces, so reading goes on until a line break, the deadline or a
    // closed connection.
    while (!answer.contains('\n') && clock.elapsed() < timeoutMs
        && socket.waitForReadyRead(std::max(1, timeoutMs - int(clock.elapsed())))) {
        answer += socket.readAll();
    }
    return answer.startsWith("ok");
}

void OtherInstancesHandler::processInstances(int flags, const QStringList& files)
{
    if (!(flags & ActivateFlag)) {
        return;
    }
    QByteArray request;
    if (files.isEmpty()) {
        request = "activate\n";
    } else {
        request = "activate-with-files\n";
        for (const QString& file : files) {
            // Made absolute here because the running instance may have a different working
            // directory.
            const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
            // The request is split at line breaks, so a path containing one cannot be sent and is
            // left out.
            if (!path.contains('\n')) {
                request += "file\t" + path + '\n';
            }
        }
        request += "end\n";
    }
    // A running instance whose places are taken turns the connection away at once; it serves
    // another process between refusals, so asking again soon gets through.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // All attempts share one budget: with 3000 ms allowed and 1200 gone, the next gets 1800.
        const int left = m_handOverTimeoutMs - int(clock.elapsed());
        if (left <= 0) {
            return;
        }
        if (AskOnce(request, left)) {
            m_terminate = true;
            return;
        }
        if (m_instanceGone) {
            return;
        }
        QThread::msleep(50);
    }
}

} // namespace App
} // namespace Zelmar
