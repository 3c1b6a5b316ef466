#include "app/AppUtil/OtherInstancesHandler.h"

#include "app/AppUtil/SingleInstance.h"

#include <QFileInfo>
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

void OtherInstancesHandler::processInstances(int flags, const QStringList& files)
{
    if (!(flags & ActivateFlag)) {
        return;
    }
    QLocalSocket socket;
    socket.connectToServer(SingleInstanceServerName(m_id));
    if (!socket.waitForConnected(AnswerTimeoutMs)) {
        return;
    }
    if (files.isEmpty()) {
        socket.write("activate\n");
    } else {
        QByteArray request("activate-with-files\n");
        for (const QString& file : files) {
            const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
            if (!path.contains('\n')) {
                request += "file\t" + path + '\n';
            }
        }
        request += "end\n";
        socket.write(request);
    }
    socket.flush();
    if (socket.waitForReadyRead(AnswerTimeoutMs) && socket.readAll().startsWith("ok")) {
        m_terminate = true;
    }
}

}} // namespace Zelmar::App
