#include "IPC/FileStorageHolder.h"

#include "IPC/FileStorageProxy.h"
#include "IPC/FileStorageStub.h"
#include "IPC/IIPCController.h"

namespace Zelmar {
namespace Ostrel {

FileStorageHolder& FileStorageHolder::Instance()
{
    static FileStorageHolder holder;
    return holder;
}

FileStorageHolder::FileStorageHolder()
    : m_storage(std::make_shared<FileStorageStub>())
{
}

void FileStorageHolder::CreateProxy(const std::shared_ptr<IIPCController>& controller,
    const std::shared_ptr<App::ICustomizationManager>& customization,
    const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
    const std::shared_ptr<App::IProductSettingsManager>& productSettings)
{
    if (m_proxyCreated) {
        return;
    }
    m_proxyCreated = true;
    if (!controller || !controller->GetProtocol()) {
        // No endpoint to share a storage through: the stub goes on serving.
        return;
    }
    // Made in full before it replaces the stub: a failure leaves the stub serving.
    m_storage = std::make_shared<FileStorageProxy>(controller, customization, lookAndFeel, productSettings);
}

} // namespace Ostrel
} // namespace Zelmar
