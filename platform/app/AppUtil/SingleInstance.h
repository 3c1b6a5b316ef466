#pragma once

#include "base/LogControl/LogThrottle.h"
#include "base/OsUtil/ConnectionShares.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QLocalServer;

namespace Zelmar {
namespace App {

// Holds the single-instance lock of one id for this process: a lock file in the user's runtime
// folder, and a local socket, reachable by the same user only, through which a later start can
// ask this instance to come to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    SingleInstance(const QString& id, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another process held the lock when this object was made.
    const bool otherInstanceHoldsLock;

    // Whether this process holds the lock now (it may have taken it over since construction).
    bool HoldsLock() const;

signals:
    // Another start of the program asked this instance to show itself.
    void ActivationRequested();
    // ... and handed over the files named on its command line (absolute paths).
    void FilesHandedOver(const QStringList& files);

public:
    enum class RequestState { Incomplete, Complete, Malformed };
    static constexpr int MaxRequestBytes = 4 * 1024 * 1024;
    // A later start sends its request at once: a connection that has not sent one whole within
    // this time is closed, and no more than so many are held at once, so idle peers can never use
    // up the process's file descriptors. When all are held, a process that holds more than its
    // share gives way to another process (Core::ConnectionShares): one that keeps connecting
    // cannot keep a later start out.
    static constexpr int RequestTimeoutMs = 5000;
    static constexpr int MaxHeldConnections = 16;
    // Connections now held, for the tests.
    int HeldConnections() const { return m_shares.Held(); }
    void SetRequestTimeout(int milliseconds) { m_requestTimeoutMs = milliseconds; }
    // Whether the process behind a connection may talk to this one; by default the same user's.
    using PeerCheck = std::function<bool(qintptr socketDescriptor)>;
    void SetPeerCheck(PeerCheck check) { m_peerCheck = std::move(check); }
    // A request of a later start: "activate\n", or "activate-with-files\n", one
    // "file\t<absolute UTF-8 path>\n" line per file and "end\n". Lines naming no absolute path
    // are left out.
    static RequestState ReadActivationRequest(const QByteArray& request, QStringList& files);

private:
    void StartServer();
    void OnNewConnection();

    void LogRefusal(const char* what);
    void LogOtherUserRefusal();

    QString m_id;
    QLocalServer* m_server = nullptr;
    int m_requestTimeoutMs = RequestTimeoutMs;
    PeerCheck m_peerCheck;
    Core::ConnectionShares m_shares { MaxHeldConnections };
    std::uint64_t m_lastConnection = 0;
    // Each held connection's way to be let go, by its number.
    std::map<std::uint64_t, std::function<void()>> m_dropConnection;
    // Peers choose how often they are refused: so many lines and no more. Another user's
    // connections are told on their own, so that no flood of this user's hides them.
    Logging::LogThrottle m_refusalLines;
    Logging::LogThrottle m_otherUserLines;
};

// Where the lock and the socket of an id live; the id is reduced to a safe file name.
QString SingleInstanceLockPath(const QString& id);
QString SingleInstanceServerName(const QString& id);

// Takes the lock of the id for this process, waiting up to timeoutMs for another holder to go.
// The lock stays taken until ReleaseSingleInstanceLock or the end of the process.
bool AcquireSingleInstanceLock(const QString& id, int timeoutMs);
void ReleaseSingleInstanceLock(const QString& id);
bool HoldsSingleInstanceLock(const QString& id);

} // namespace App
} // namespace Zelmar
