#include "IPC/FileStorageProxy.h"

#include "IPC/IIPCController.h"
#include "IPC/ReceivedFilesAdder.h"
#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "base/Core/EventHandlerList.h"
#include "ipc/FileStore/FileStorageFactory.h"
#include "ipc/IpcProtocol/IPCPlatformProtocol.h"

#include <mutex>
#include <stdexcept>

namespace Zelmar {
namespace Ostrel {

namespace {
const char* const AddFilesCommand = "OnAddFiles";
}

struct FileStorageProxy::Impl {
    using ObserverList = Core::EventHandlerList<IFileStorageObserver, Core::SyncExecutePolicy>;

    // Guards the list's creation and the pending paths: the first observer registers on the GUI
    // thread while a peer's files may arrive on the IPC thread.
    std::mutex mutex;
    std::unique_ptr<ObserverList> observers;
    std::vector<ioPath> pendingPaths;
    std::shared_ptr<IIPCController> controller;
    std::shared_ptr<App::IPCPlatformProtocol> protocol;
    std::unique_ptr<App::IFileStorageController> storage;
    std::string invokerId;

    bool OnReceive(const UniqueIPC::Arguments& arguments)
    {
        const std::vector<ioPath> paths = SplitPaths(arguments);
        // The caller hears whether its files go to the list: a missing or empty path, or a file
        // that is no media, is an error to it. Checked here, on the endpoint's thread, before
        // the answer; the list's own checks follow on its side.
        const bool willAdd = ReceivedFilesAdder::WouldAddAll(paths);
        std::lock_guard<std::mutex> lock(mutex);
        if (observers) {
            observers->Notify(&IFileStorageObserver::OnAddFiles, paths);
        } else {
            pendingPaths.insert(pendingPaths.end(), paths.begin(), paths.end());
        }
        return willAdd;
    }
};

std::vector<ioPath> FileStorageProxy::SplitPaths(const std::vector<std::string>& arguments)
{
    std::vector<ioPath> paths;
    if (arguments.size() != 1) {
        return paths;
    }
    const std::string& text = arguments.front();
    size_t start = 0;
    while (true) {
        const size_t end = text.find(';', start);
        paths.emplace_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return paths;
}

FileStorageProxy::FileStorageProxy(const std::shared_ptr<IIPCController>& controller,
    const std::shared_ptr<App::ICustomizationManager>& customization,
    const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
    const std::shared_ptr<App::IProductSettingsManager>& productSettings)
    : m_impl(std::make_unique<Impl>())
{
    if (!controller) {
        throw std::invalid_argument("the file storage needs an IPC controller");
    }
    std::shared_ptr<App::IApplicationRegistryProvider> registryProvider
        = App::CreateApplicationRegistryProvider(App::ParsingOptions {});
    auto protocol = std::dynamic_pointer_cast<App::IPCPlatformProtocol>(controller->GetProtocol());
    if (!protocol) {
        throw std::invalid_argument("the IPC controller has no platform protocol");
    }
    auto storage = App::FileStorageFactory::CreateController(
        protocol, customization, lookAndFeel, productSettings, registryProvider);

    m_impl->controller = controller;
    m_impl->protocol = protocol;
    m_impl->storage = std::move(storage);
    auto invokers = protocol->GetInvokerStorage();
    m_impl->invokerId = invokers->generateUUID();
    Impl* impl = m_impl.get();
    invokers->Insert({ controller->GetApiVersion(), AddFilesCommand },
        std::make_shared<UniqueIPC::Invoker>(
            m_impl->invokerId, [impl](const UniqueIPC::Arguments& arguments) { return impl->OnReceive(arguments); }));
}

FileStorageProxy::~FileStorageProxy()
{
    // The protocol may live on: the command goes (waiting for a call that runs) before the Impl.
    m_impl->protocol->GetInvokerStorage()->Remove(m_impl->invokerId);
}

void FileStorageProxy::RegisterEventHandler(IFileStorageObserver* observer)
{
    if (!observer) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->observers) {
        m_impl->observers->RegisterEventHandler(observer);
        return;
    }
    m_impl->observers = std::make_unique<Impl::ObserverList>();
    m_impl->observers->RegisterEventHandler(observer);
    if (!m_impl->pendingPaths.empty()) {
        std::vector<ioPath> pending;
        pending.swap(m_impl->pendingPaths);
        observer->OnAddFiles(pending);
    }
}

void FileStorageProxy::UnregisterEventHandler(IFileStorageObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->observers) {
        m_impl->observers->UnregisterEventHandler(observer);
    }
}

void FileStorageProxy::AddFiles(const std::vector<ioPath>& paths)
{
    if (!paths.empty()) {
        m_impl->storage->AddFiles(paths, 1, 1);
    }
}

void FileStorageProxy::RequestImport()
{
    m_impl->protocol->SendImportFromFileStorage(-1);
}

bool FileStorageProxy::HasFiles() const
{
    return m_impl->storage->HasFiles();
}

} // namespace Ostrel
} // namespace Zelmar
