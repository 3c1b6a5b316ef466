#pragma once

#include "ipc/IpcInvoker/InvokerStorage.h"
#include "ipc/IpcProtocol/IpcEndpoint.h"
#include "ipc/IpcUtil/ApiVersion.h"

#include <QObject>
#include <QString>

#include <memory>

class QThread;

namespace Zelmar {
namespace App {

// An application's endpoint among the user's programs: its commands (the invoker storage), and
// once StartCommunication ran, a local socket in the user's runtime folder that peers of the same
// user call them through. Calls run on the endpoint's own thread, never on the GUI thread.
class IPCBaseProtocol : public QObject {
    Q_OBJECT
public:
    IPCBaseProtocol(const QString& interactionId, const UniqueIPC::ApiVersion& version);
    ~IPCBaseProtocol() override;

    std::shared_ptr<UniqueIPC::InvokerStorage> GetInvokerStorage() const { return m_storage; }
    const UniqueIPC::ApiVersion& GetApiVersion() const { return m_version; }
    QString GetServerName() const { return m_serverName; }
    // Only for tests and special set-ups; takes effect at the next StartCommunication.
    void SetServerName(const QString& name) { m_serverName = name; }
    void SetPeerCheck(UniqueIPC::IpcEndpoint::PeerCheck check) { m_peerCheck = std::move(check); }
    void SetFrameTimeout(int milliseconds) { m_frameTimeoutMs = milliseconds; }

    // Starts listening; throws std::runtime_error when the socket cannot be set up. A second call
    // while listening does nothing.
    void StartCommunication();
    // From here on no call is handled; the socket closes and the endpoint's thread ends. Waits
    // for a call that is running (handlers only post their work, so that is short).
    void StopCommunication();
    bool IsCommunicating() const { return m_thread != nullptr; }

protected:
    // Runs function on the endpoint's thread when it is communicating; false otherwise.
    bool PostToEndpoint(std::function<void()> function);

private:
    UniqueIPC::ApiVersion m_version;
    QString m_serverName;
    std::shared_ptr<UniqueIPC::InvokerStorage> m_storage;
    UniqueIPC::IpcEndpoint::PeerCheck m_peerCheck;
    int m_frameTimeoutMs = 3000;
    QThread* m_thread = nullptr;
    UniqueIPC::IpcEndpoint* m_endpoint = nullptr;
};

} // namespace App
} // namespace Zelmar
