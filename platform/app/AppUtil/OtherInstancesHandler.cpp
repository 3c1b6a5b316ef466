#include "app/AppUtil/OtherInstancesHandler.h"

#include "app/AppUtil/SingleInstance.h"

#include <QLocalSocket>

namespace Zelmar { namespace App {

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

void OtherInstancesHandler::processInstances(int flags)
{
    if (!(flags & ActivateFlag)) {
        return;
    }
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceServerName(m_id));
    if (!socket.waitForConnected(AnswerTimeoutMs)) {
        return;
    }
    socket.write("activate\n");
    socket.flush();
    if (socket.waitForReadyRead(AnswerTimeoutMs) && socket.readAll().startsWith("ok")) {
        m_terminate = true;
    }
}

}} // namespace Zelmar::App
