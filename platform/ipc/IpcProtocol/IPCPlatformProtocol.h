#pragma once

#include "ipc/IpcProtocol/IPCBaseProtocol.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar {
namespace App {

class ICustomizationManager;
class IApplicationRegistryProvider;

// The protocol of the product's programs: the base endpoint plus the exchange of stored files.
class IPCPlatformProtocol : public IPCBaseProtocol {
    Q_OBJECT
public:
    // peerName: the interaction id of the one program to talk to; empty for every program.
    IPCPlatformProtocol(const std::shared_ptr<ICustomizationManager>& customization, const QString& interactionId,
        UniqueIPC::ApiVersion version, const QString& peerName,
        const std::shared_ptr<IApplicationRegistryProvider>& registryProvider);
    ~IPCPlatformProtocol() override;

    using ImportSource = std::function<std::vector<std::string>()>;
    // Where SendImportFromFileStorage takes its paths: the shared file storage sets itself here.
    void SetImportSource(ImportSource source);

    // Sends the stored paths (at most count of them; all for a negative count) to this program's
    // own "OnAddFiles" command, on the endpoint's thread, as a peer's call would arrive. False
    // when nothing was sent: no storage, no paths, or no communication.
    bool SendImportFromFileStorage(int count);

    const QString& GetPeerName() const { return m_peerName; }

private:
    QString m_peerName;
    std::mutex m_sourceMutex;
    ImportSource m_importSource;
};

} // namespace App
} // namespace Zelmar
