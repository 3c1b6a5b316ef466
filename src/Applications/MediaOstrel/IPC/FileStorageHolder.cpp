#include "IPC/FileStorageHolder.h"

#include "IPC/FileStorageStub.h"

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

void FileStorageHolder::CreateProxy(const std::shared_ptr<IIPCController>&,
    const std::shared_ptr<App::ICustomizationManager>&, const std::shared_ptr<App::ILookAndFeelManager>&,
    const std::shared_ptr<App::IProductSettingsManager>&)
{
    if (m_proxyCreated) {
        return;
    }
    m_proxyCreated = true;
}

} // namespace Ostrel
} // namespace Zelmar
