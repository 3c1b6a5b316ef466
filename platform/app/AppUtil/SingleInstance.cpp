#include "app/AppUtil/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <glog/logging.h>

#include <map>
#include <mutex>

#include <sys/socket.h>
#include <unistd.h>

namespace Zelmar { namespace App {

namespace {

QString SafeName(const QString& id)
{
    // The id comes from configuration: never let it pick a path of its own.
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

QString RuntimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath() + QStringLiteral("/mediaostrel-") + QString::number(getuid());
    }
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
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

bool PeerIsSameUser(QLocalSocket* socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == getuid();
}

} // namespace

QString SingleInstanceLockPath(const QString& id)
{
    return RuntimeFolder() + QStringLiteral("/mediaostrel-") + SafeName(id) + QStringLiteral(".lock");
}

QString SingleInstanceServerName(const QString& id)
{
    return RuntimeFolder() + QStringLiteral("/mediaostrel-") + SafeName(id) + QStringLiteral(".socket");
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

SingleInstance::SingleInstance(const QString& id, QObject* parent)
    : QObject(parent)
    , otherInstanceHoldsLock(!AcquireSingleInstanceLock(id, 0))
    , m_id(id)
{
    if (!otherInstanceHoldsLock) {
        StartServer();
    }
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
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

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(socket)) {
            LOG(WARNING) << "Single instance: refused a connection from another user";
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            if (request.startsWith("activate")) {
                socket->write("ok\n");
                socket->flush();
                emit ActivationRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

}} // namespace Zelmar::App
