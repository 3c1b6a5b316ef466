/*
 * Accepts local connections, turns their bytes into calls on the invoker storage and writes the
 * answers back. OnNewConnection checks the peer, gets a place from m_shares and starts a deadline;
 * OnReadyRead gathers bytes in a property of the socket and answers each complete frame; Refuse
 * answers with an error and disconnects. m_shares and m_sockets go by the same connection number
 * and must change together. Nothing here locks, so once moved to its thread the object is to be
 * used there only.
 */
#include "ipc/IpcProtocol/IpcEndpoint.h"

#include "ipc/IpcProtocol/IpcFrame.h"
#include "ipc/IpcUtil/IpcPaths.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <glog/logging.h>

#include <unistd.h>

namespace Zelmar {
namespace UniqueIPC {

namespace {

const char* const BufferProperty = "ipcBuffer";

// A connection that succeeds within 300 ms is the proof of life; the probe sends nothing and is
// dropped at once.
bool IsLiveServer(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool live = probe.waitForConnected(300);
    probe.abort();
    return live;
}

} // namespace

IpcEndpoint::IpcEndpoint(std::shared_ptr<InvokerStorage> storage, int frameTimeoutMs)
    : m_storage(std::move(storage))
    , m_frameTimeoutMs(frameTimeoutMs)
    , m_peerCheck(&IpcEndpoint::PeerIsSameUser)
{
}

IpcEndpoint::~IpcEndpoint()
{
    Close();
}

bool IpcEndpoint::PeerIsSameUser(qintptr socketDescriptor)
{
    const std::optional<uid_t> uid = PeerUserId(socketDescriptor);
    // An unreadable user id counts as another user.
    return uid && *uid == getuid();
}

bool IpcEndpoint::Listen(const QString& name, QString& error)
{
    Close();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(MaxConnections);
    // With access options Qt binds elsewhere and renames the socket into place, which would
    // silently take the name from a live endpoint: look first.
    if (QFileInfo::exists(name)) {
        if (IsLiveServer(name)) {
            error = QStringLiteral("another endpoint is listening there");
            delete m_server;
            m_server = nullptr;
            return false;
        }
        // A crashed run left its socket file behind: nobody answers there, so it is ours.
        QLocalServer::removeServer(name);
    }
    if (!m_server->listen(name)) {
        error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &IpcEndpoint::OnNewConnection);
    return true;
}

void IpcEndpoint::Close()
{
    if (!m_server) {
        return;
    }
    m_server->close();
    // Connections are children of the server: a client mid-message is simply dropped.
    delete m_server;
    m_server = nullptr;
    // The pointers in m_sockets now dangle; only the numbers are used, to give the places back.
    for (const auto& [number, socket] : m_sockets) {
        m_shares.Release(number);
    }
    m_sockets.clear();
}

void IpcEndpoint::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // An empty check refuses everyone.
        if (!m_peerCheck || !m_peerCheck(socket->socketDescriptor())) {
            LogOtherUserRefusal();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Numbers start at 1 and are not reused, so a late signal of an old connection cannot
        // touch a newer one's entry.
        const std::uint64_t number = ++m_lastConnection;
        // A process id that cannot be read goes in as 0, so such peers are all handed in under one
        // id.
        const Core::ConnectionShares::Decision place
            = m_shares.Admit(number, PeerProcessId(socket->socketDescriptor()).value_or(0));
        if (!place.admitted) {
            LogRefusal("a connection, too many open");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (place.dropped) {
            const auto older = m_sockets.find(*place.dropped);
            if (older != m_sockets.end()) {
                LogRefusal("a connection of the process that holds the most, for another process's");
                QLocalSocket* dropped = older->second;
                // Signals go first: abort could otherwise run the disconnected handler, which
                // erases this entry and leaves the iterator older invalid for the erase below.
                disconnect(dropped, nullptr, this, nullptr);
                if (auto* deadline = dropped->findChild<QTimer*>()) {
                    // The timeout signal comes from the timer, not the socket, so the disconnect
                    // above does not cover it.
                    deadline->stop();
                }
                dropped->abort();
                dropped->deleteLater();
                m_sockets.erase(older);
            }
            m_shares.Release(*place.dropped);
        }
        m_sockets[number] = socket;
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, number] {
            m_shares.Release(number);
            m_sockets.erase(number);
            socket->deleteLater();
        });
        // A peer that connects and then sends nothing, or stops mid-frame, does not keep the
        // connection: the deadline runs from the connection and from every answer.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket] { Refuse(socket, "incomplete frame, timed out"); });
        // Part of a frame does not restart it: at 3000 ms, a peer that sends one byte a second is
        // refused after three.
        deadline->start(m_frameTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // Bytes that arrived before the connect gave no signal to this object.
        if (socket->bytesAvailable() > 0) {
            OnReadyRead(socket);
        }
    }
}

void IpcEndpoint::LogOtherUserRefusal()
{
    long long leftOut = 0;
    if (m_otherUserLines.Admit(&leftOut)) {
        LOG(WARNING) << "IPC: refused a connection from another user" << Logging::LogThrottle::LeftOutNote(leftOut);
    }
}

void IpcEndpoint::LogRefusal(const std::string& what)
{
    long long leftOut = 0;
    if (m_refusalLines.Admit(&leftOut)) {
        LOG(WARNING) << "IPC: refused " << what << Logging::LogThrottle::LeftOutNote(leftOut);
    }
}

void IpcEndpoint::Refuse(QLocalSocket* socket, const std::string& why)
{
    LogRefusal("a message: " + why);
    AnswerFrame answer;
    answer.accepted = false;
    answer.error = why;
    socket->write(EncodeAnswer(answer));
    socket->flush();
    // Closes only once the pending bytes are written, so the answer is not cut off.
    socket->disconnectFromServer();
    socket->setProperty(BufferProperty, QByteArray());
    if (auto* deadline = socket->findChild<QTimer*>()) {
        // Otherwise the deadline could refuse the same socket again.
        deadline->stop();
    }
    // Nothing more is read from a peer that sent garbage.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
}

void IpcEndpoint::OnReadyRead(QLocalSocket* socket)
{
    QByteArray buffer = socket->property(BufferProperty).toByteArray();
    // Read no further than one frame can be, so an oversized sender is refused on its header and
    // never fills memory.
    buffer.append(socket->read(FrameHeaderSize + MaxFramePayload - buffer.size() + 1));
    // One read may hold several frames, or one and a half: each whole one is answered in order and
    // the rest stays in buffer.
    while (!buffer.isEmpty()) {
        const FrameCheck header = CheckFrameHeader(buffer);
        if (header.status == FrameStatus::Malformed) {
            Refuse(socket, header.error);
            return;
        }
        if (header.status == FrameStatus::NeedMore) {
            break;
        }
        const QByteArray frame = buffer.left(header.frameSize);
        buffer.remove(0, header.frameSize);
        CallFrame call;
        const FrameCheck decoded = DecodeCall(frame, call);
        if (decoded.status != FrameStatus::Complete) {
            Refuse(socket, decoded.error);
            return;
        }
        AnswerFrame answer;
        const InvokerKey key { call.version, call.command };
        const std::optional<bool> result = m_storage->Call(key, call.arguments, &answer.values);
        if (!result) {
            // Closed is asked first, because commands stay registered after Close and would be
            // reported as a wrong version.
            const std::string why = m_storage->IsClosed() ? std::string("the endpoint is shutting down")
                : m_storage->HasCommand(call.command)
                ? "command " + call.command + " is not offered for API version " + call.version.ToString()
                : "unknown command " + call.command;
            Refuse(socket, why);
            return;
        }
        answer.accepted = true;
        // A handler that returned false is still an accepted call; the two flags travel apart.
        answer.result = *result;
        socket->write(EncodeAnswer(answer));
        socket->flush();
        if (auto* deadline = socket->findChild<QTimer*>()) {
            deadline->start(m_frameTimeoutMs);
        }
    }
    socket->setProperty(BufferProperty, buffer);
    // Bytes left behind by the read limit raise no new readyRead by themselves, so another round
    // is queued; it is dropped if the socket is deleted first.
    if (socket->bytesAvailable() > 0) {
        QTimer::singleShot(0, socket, [this, socket] { OnReadyRead(socket); });
    }
}

} // namespace UniqueIPC
} // namespace Zelmar
