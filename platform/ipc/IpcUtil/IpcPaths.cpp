/*
 * Turns an interaction id into a socket path in the private runtime folder, and asks the kernel
 * which user and process hold the other end of a connected socket. The two peer queries share one
 * credentials lookup, so both come back empty under the same conditions.
 */
#include "ipc/IpcUtil/IpcPaths.h"

#include "base/AppPaths/RuntimeFolder.h"

#include <QCryptographicHash>

#include <sys/socket.h>
#include <unistd.h>

namespace Zelmar {
namespace UniqueIPC {

QString IpcRuntimeFolder()
{
    return Core::PrivateRuntimeFolder();
}

QString IpcServerName(const QString& interactionId)
{
    // Twenty hex digits keep the first 80 bits of the hash, so the name's length is fixed whatever
    // the id contains, and equal ids give equal paths.
    const QByteArray hash = QCryptographicHash::hash(interactionId.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return IpcRuntimeFolder() + QStringLiteral("/mediaostrel-ipc-") + QString::fromLatin1(hash)
        + QStringLiteral(".socket");
}

namespace {
std::optional<ucred> PeerCredentials(qintptr socketDescriptor)
{
    struct ucred credentials { };
    socklen_t length = sizeof credentials;
    if (socketDescriptor < 0
        || getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return std::nullopt;
    }
    return credentials;
}
} // namespace

std::optional<uid_t> PeerUserId(qintptr socketDescriptor)
{
    const std::optional<ucred> credentials = PeerCredentials(socketDescriptor);
    return credentials ? std::optional<uid_t>(credentials->uid) : std::nullopt;
}

std::optional<pid_t> PeerProcessId(qintptr socketDescriptor)
{
    const std::optional<ucred> credentials = PeerCredentials(socketDescriptor);
    return credentials ? std::optional<pid_t>(credentials->pid) : std::nullopt;
}

} // namespace UniqueIPC
} // namespace Zelmar
