/*
 * Holds a bounded list of paths and offers it by two routes that both end in GetFiles: an invoker
 * in the protocol's storage, for remote calls, and an import source, set only when the protocol is
 * an IPCPlatformProtocol. The constructor opens both routes and the destructor closes them, since
 * their lambdas capture a plain this. One mutex guards the list, and GetFiles returns a copy, so
 * the lock is not held while paths are turned into UTF-8.
 */
#include "ipc/FileStore/FileStorageController.h"

#include "ipc/FileStore/FileStorageFactory.h"
#include "ipc/IpcProtocol/IPCPlatformProtocol.h"

#include <algorithm>
#include <stdexcept>

namespace Zelmar {
namespace App {

FileStorageController::FileStorageController(const std::shared_ptr<IPCBaseProtocol>& protocol)
    : m_protocol(protocol)
{
    if (!m_protocol) {
        throw std::invalid_argument("the file storage needs a protocol");
    }
    auto storage = m_protocol->GetInvokerStorage();
    m_invokerId = storage->generateUUID();
    storage->Insert({ m_protocol->GetApiVersion(), "OnImportFromFileStorage" },
        std::make_shared<UniqueIPC::ValueInvoker>(
            m_invokerId, [this](const UniqueIPC::Arguments&, UniqueIPC::Arguments& values) {
                for (const ioPath& path : GetFiles()) {
                    values.push_back(path.ToUtf8());
                }
                // An empty storage also answers true, with no values, so the result alone does not
                // tell whether there are files.
                return true;
            }));
    if (auto* platform = dynamic_cast<IPCPlatformProtocol*>(m_protocol.get())) {
        platform->SetImportSource([this] {
            std::vector<std::string> paths;
            for (const ioPath& path : GetFiles()) {
                paths.push_back(path.ToUtf8());
            }
            return paths;
        });
    }
}

FileStorageController::~FileStorageController()
{
    // Both ways in refer to this object: they go before it does.
    if (auto* platform = dynamic_cast<IPCPlatformProtocol*>(m_protocol.get())) {
        platform->SetImportSource({});
    }
    m_protocol->GetInvokerStorage()->Remove(m_invokerId);
}

void FileStorageController::AddFiles(const std::vector<ioPath>& paths, int source, int kind)
{
    if (source <= 0 || kind <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ioPath& path : paths) {
        if (path.ToUtf8().empty()) {
            continue;
        }
        // A path already listed moves to the end: with A, B, C, adding A gives B, C, A, and B is
        // now the first to be dropped.
        const auto found = std::find(m_files.begin(), m_files.end(), path);
        if (found != m_files.end()) {
            m_files.erase(found);
        }
        m_files.push_back(path);
    }
    // Trimmed once per batch: 998 files and 5 new ones make 1003, so the first 3 go.
    if (m_files.size() > MaxFiles) {
        m_files.erase(m_files.begin(), m_files.end() - static_cast<std::ptrdiff_t>(MaxFiles));
    }
}

bool FileStorageController::HasFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_files.empty();
}

std::vector<ioPath> FileStorageController::GetFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files;
}

std::unique_ptr<IFileStorageController> FileStorageFactory::CreateController(
    const std::shared_ptr<IPCBaseProtocol>& protocol, const std::shared_ptr<ICustomizationManager>&,
    const std::shared_ptr<ILookAndFeelManager>&, const std::shared_ptr<IProductSettingsManager>&,
    const std::shared_ptr<IApplicationRegistryProvider>&)
{
    return std::make_unique<FileStorageController>(protocol);
}

} // namespace App
} // namespace Zelmar
