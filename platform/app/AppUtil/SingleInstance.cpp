#include "app/AppUtil/SingleInstance.h"

#include "base/AppPaths/RuntimeFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <glog/logging.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace Zelmar {
namespace App {

namespace {

QString SafeName(const QString& id)
{
    // The id comes from configuration: never let it pick a path of its own.
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

struct LockRegistry {
    std::mutex mutex;
    std::map<QString, std::unique_ptr<QLockFile>> locks;
};

LockRegistry& Registry()
{
    static LockRegistry registry;
    return registry;
}

std::optional<ucred> PeerCredentials(qintptr descriptor)
{
    struct ucred credentials { };
    socklen_t length = sizeof credentials;
    if (descriptor < 0
        || getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return std::nullopt;
    }
    return credentials;
}

bool PeerIsSameUser(qintptr descriptor)
{
    const std::optional<ucred> credentials = PeerCredentials(descriptor);
    return credentials && credentials->uid == getuid();
}

} // namespace

QString SingleInstanceLockPath(const QString& id)
{
    return Core::PrivateRuntimeFolder() + QStringLiteral("/mediaostrel-") + SafeName(id) + QStringLiteral(".lock");
}

QString SingleInstanceServerName(const QString& id)
{
    return Core::PrivateRuntimeFolder() + QStringLiteral("/mediaostrel-") + SafeName(id) + QStringLiteral(".socket");
}

bool AcquireSingleInstanceLock(const QString& id, int timeoutMs)
{
    LockRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto& lock = registry.locks[id];
    if (lock && lock->isLocked()) {
        return true;
    }
    lock = std::make_unique<QLockFile>(SingleInstanceLockPath(id));
    // A lock left by a crashed instance is recognised by its process id and taken over.
    lock->setStaleLockTime(0);
    return lock->tryLock(timeoutMs);
}

void ReleaseSingleInstanceLock(const QString& id)
{
    LockRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.locks.erase(id);
}

bool HoldsSingleInstanceLock(const QString& id)
{
    LockRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto found = registry.locks.find(id);
    return found != registry.locks.end() && found->second && found->second->isLocked();
}

SingleInstance::RequestState SingleInstance::ReadActivationRequest(const QByteArray& request, QStringList& files)
{
    files.clear();
    if (request.size() > MaxRequestBytes) {
        return RequestState::Malformed;
    }
    const int firstEnd = request.indexOf('\n');
    if (firstEnd < 0) {
        return RequestState::Incomplete;
    }
    const QByteArray first = request.left(firstEnd);
    if (first == "activate") {
        return RequestState::Complete;
    }
    if (first != "activate-with-files") {
        return RequestState::Malformed;
    }
    if (!request.endsWith("\nend\n")) {
        return RequestState::Incomplete;
    }
    const QList<QByteArray> lines = request.mid(firstEnd + 1).split('\n');
    // The last two elements are "end" and the empty tail after its line break.
    for (int i = 0; i + 2 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (!line.startsWith("file\t")) {
            return RequestState::Malformed;
        }
        const QString path = QString::fromUtf8(line.mid(5));
        // Only absolute local paths name files; anything else is no file of this user's start.
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
            continue;
        }
        files.append(QDir::cleanPath(path));
    }
    return RequestState::Complete;
}

SingleInstance::SingleInstance(const QString& id, QObject* parent)
    : QObject(parent)
    , otherInstanceHoldsLock(!AcquireSingleInstanceLock(id, 0))
    , m_id(id)
    , m_peerCheck(&PeerIsSameUser)
{
    if (!otherInstanceHoldsLock) {
        StartServer();
    }
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        // Its connections go now, while what counts them is still there.
        delete m_server;
        m_server = nullptr;
    }
    ReleaseSingleInstanceLock(m_id);
}

bool SingleInstance::HoldsLock() const
{
    return HoldsSingleInstanceLock(m_id);
}

void SingleInstance::StartServer()
{
    const QString name = SingleInstanceServerName(m_id);
    // Holding the lock means any socket file left there belongs to a dead instance.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        LOG(WARNING) << "Single instance: cannot listen on " << name.toStdString() << ": "
                     << m_server->errorString().toStdString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
}

void SingleInstance::LogRefusal(const char* what)
{
    long long leftOut = 0;
    if (m_refusalLines.Admit(&leftOut)) {
        LOG(WARNING) << "Single instance: refused " << what << Logging::LogThrottle::LeftOutNote(leftOut);
    }
}

void SingleInstance::LogOtherUserRefusal()
{
    long long leftOut = 0;
    if (m_otherUserLines.Admit(&leftOut)) {
        LOG(WARNING) << "Single instance: refused a connection from another user"
                     << Logging::LogThrottle::LeftOutNote(leftOut);
    }
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!m_peerCheck || !m_peerCheck(socket->socketDescriptor())) {
            LogOtherUserRefusal();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const std::optional<ucred> credentials = PeerCredentials(socket->socketDescriptor());
        const std::uint64_t number = ++m_lastConnection;
        const Core::ConnectionShares::Decision place = m_shares.Admit(number, credentials ? credentials->pid : 0);
        if (!place.admitted) {
            LogRefusal("a connection, too many open");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (place.dropped) {
            const auto older = m_dropConnection.find(*place.dropped);
            if (older != m_dropConnection.end()) {
                LogRefusal("a connection of the process that holds the most, for another process's");
                // Copied: letting it go takes it out of the map.
                const std::function<void()> drop = older->second;
                drop();
            } else {
                m_shares.Release(*place.dropped);
            }
        }
        // Counted off once, whichever way the connection ends.
        auto released = std::make_shared<bool>(false);
        auto release = [this, socket, released, number] {
            if (!*released) {
                *released = true;
                m_shares.Release(number);
                m_dropConnection.erase(number);
                socket->deleteLater();
            }
        };
        connect(socket, &QLocalSocket::disconnected, this, release);
        m_dropConnection[number] = [this, socket, release] {
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->abort();
            release();
        };
        // The deadline also ends a connection whose peer never takes its answer.
        auto answered = std::make_shared<bool>(false);
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket, release, answered] {
            if (!*answered) {
                LogRefusal("a connection that sent no whole request in time");
            }
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->abort();
            release();
        });
        deadline->start(m_requestTimeoutMs);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, answered] {
            buffer->append(socket->read(MaxRequestBytes + 1 - buffer->size()));
            QStringList files;
            const RequestState state = ReadActivationRequest(*buffer, files);
            if (state == RequestState::Incomplete) {
                return;
            }
            buffer->clear();
            *answered = true;
            // One request per connection: nothing more is read from this peer.
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            if (state == RequestState::Complete) {
                socket->write("ok\n");
                socket->flush();
            } else {
                LogRefusal("a malformed request");
            }
            // The connection is done with before anyone hears of the request: a receiver that
            // lets events run (adding many files does) would otherwise outlive the socket,
            // which goes as soon as the later start has its answer and exits.
            socket->disconnectFromServer();
            if (state == RequestState::Complete) {
                QMetaObject::invokeMethod(
                    this,
                    [this, files] {
                        emit ActivationRequested();
                        if (!files.isEmpty()) {
                            emit FilesHandedOver(files);
                        }
                    },
                    Qt::QueuedConnection);
            }
        });
        // A request already there is served before more connections are looked at.
        if (socket->bytesAvailable() > 0 || socket->waitForReadyRead(0)) {
            emit socket->readyRead();
        }
    }
}

} // namespace App
} // namespace Zelmar
