#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

namespace Zelmar {
namespace UniqueIPC {

// The user's private runtime folder (created with mode 0700 when missing, and tightened to it).
QString IpcRuntimeFolder();
// The socket path of an application's endpoint; the interaction id is reduced to a safe name,
// so configuration never picks a path of its own.
QString IpcServerName(const QString& interactionId);
// The user id of the process at the other end of a connected local socket; empty when the
// system does not tell.
std::optional<uid_t> PeerUserId(qintptr socketDescriptor);
// The process id at the other end, likewise.
std::optional<pid_t> PeerProcessId(qintptr socketDescriptor);

} // namespace UniqueIPC
} // namespace Zelmar
