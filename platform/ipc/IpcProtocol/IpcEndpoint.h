#pragma once

#include "base/LogControl/LogThrottle.h"
#include "base/OsUtil/ConnectionShares.h"
#include "ipc/IpcInvoker/InvokerStorage.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace Zelmar {
namespace UniqueIPC {

// The listening side of an application's endpoint. It lives on the IPC thread: connections are
// read there, calls are decoded and handed to the invoker storage there, and answers written.
// One frame is answered at a time per connection; a malformed frame is answered with an error
// and ends the connection, and a frame that does not complete in time is dropped the same way.
class IpcEndpoint : public QObject {
    Q_OBJECT
public:
    // Whether the process behind a connected socket may talk to this one.
    using PeerCheck = std::function<bool(qintptr socketDescriptor)>;

    IpcEndpoint(std::shared_ptr<InvokerStorage> storage, int frameTimeoutMs);
    ~IpcEndpoint() override;

    void SetPeerCheck(PeerCheck check) { m_peerCheck = std::move(check); }
    // Enough for every program of the user at once; a flood beyond it is turned away at the door,
    // and a process that holds more than its share gives way to another (Core::ConnectionShares).
    static constexpr int MaxConnections = 64;
    // Listens on the socket path; a socket file left by a dead endpoint is replaced, a live
    // endpoint there is not. On failure error tells why.
    bool Listen(const QString& name, QString& error);
    void Close();
    int ConnectionCount() const { return m_shares.Held(); }

    // The default check: the peer runs as the same user as this process.
    static bool PeerIsSameUser(qintptr socketDescriptor);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    void Refuse(QLocalSocket* socket, const std::string& why);
    void LogRefusal(const std::string& what);
    void LogOtherUserRefusal();

    std::shared_ptr<InvokerStorage> m_storage;
    int m_frameTimeoutMs;
    PeerCheck m_peerCheck;
    QLocalServer* m_server = nullptr;
    // When every place is taken, a process holding more than its share gives way to another's.
    Core::ConnectionShares m_shares { MaxConnections };
    std::uint64_t m_lastConnection = 0;
    std::map<std::uint64_t, QLocalSocket*> m_sockets;
    // Peers choose how often they are refused: so many lines and no more. Another user's
    // connections are told on their own, so that no flood of this user's hides them.
    Logging::LogThrottle m_refusalLines;
    Logging::LogThrottle m_otherUserLines;
};

} // namespace UniqueIPC
} // namespace Zelmar
