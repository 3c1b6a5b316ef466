/*
 * Takes stored paths from m_importSource, cuts them to the wanted count and queues one call of
 * "OnAddFiles" on the endpoint's thread, with the paths joined by ';' as its single argument. A
 * result of true means queued, not handled.
 */
#include "ipc/IpcProtocol/IPCPlatformProtocol.h"

#include <glog/logging.h>

namespace Zelmar {
namespace App {

IPCPlatformProtocol::IPCPlatformProtocol(const std::shared_ptr<ICustomizationManager>&, const QString& interactionId,
    UniqueIPC::ApiVersion version, const QString& peerName, const std::shared_ptr<IApplicationRegistryProvider>&)
    : IPCBaseProtocol(interactionId, version)
    , m_peerName(peerName)
{
}

IPCPlatformProtocol::~IPCPlatformProtocol()
{
    // Nothing queued may run against a half-destroyed protocol.
    StopCommunication();
}

void IPCPlatformProtocol::SetImportSource(ImportSource source)
{
    std::lock_guard<std::mutex> lock(m_sourceMutex);
    m_importSource = std::move(source);
}

bool IPCPlatformProtocol::SendImportFromFileStorage(int count)
{
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> lock(m_sourceMutex);
        if (m_importSource) {
            // Called with m_sourceMutex held: a source that calls SetImportSource would deadlock.
            paths = m_importSource();
        }
    }
    // Five paths and a count of 2 leave the first two; a count of 0 leaves none, and the function
    // returns false.
    if (count >= 0 && paths.size() > static_cast<size_t>(count)) {
        paths.resize(static_cast<size_t>(count));
    }
    if (paths.empty()) {
        return false;
    }
    std::string joined;
    for (const std::string& path : paths) {
        if (!joined.empty()) {
            joined += ';';
        }
        joined += path;
    }
    const UniqueIPC::InvokerKey key { GetApiVersion(), "OnAddFiles" };
    std::shared_ptr<UniqueIPC::InvokerStorage> storage = GetInvokerStorage();
    return PostToEndpoint([storage, key, joined] {
        // Tests for an empty optional only; a handler that returned false gives no warning.
        if (!storage->Call(key, { joined })) {
            LOG(WARNING) << "IPC: no handler took the imported files";
        }
    });
}

} // namespace App
} // namespace Zelmar
