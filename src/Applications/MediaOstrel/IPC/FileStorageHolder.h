#pragma once

#include "Utils/IFileStorage.h"

#include <memory>

namespace Zelmar {
namespace App {
class ICustomizationManager;
class ILookAndFeelManager;
class IProductSettingsManager;
} // namespace App
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

class IIPCController;

// Gives every user the same file storage: a stub from the first use on, until start-up replaces
// it by a proxy of the shared storage, and nothing after Reset at shutdown. CreateProxy and Reset
// run on the GUI thread only, before other threads use the storage and after they have stopped.
class FileStorageHolder {
public:
    static FileStorageHolder& Instance();

    FileStorageHolder(const FileStorageHolder&) = delete;
    FileStorageHolder& operator=(const FileStorageHolder&) = delete;

    // Empty after Reset; callers check.
    std::shared_ptr<IFileStorage> GetStorage() const { return m_storage; }
    // Only the first call counts, also when it failed. Replaces the stub by the proxy of the
    // storage shared over the controller's protocol; an exception from the proxy's making
    // reaches the caller and leaves the stub in place.
    void CreateProxy(const std::shared_ptr<IIPCController>& controller,
        const std::shared_ptr<App::ICustomizationManager>& customization,
        const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
        const std::shared_ptr<App::IProductSettingsManager>& productSettings);
    void Reset() { m_storage.reset(); }

private:
    FileStorageHolder();

    std::shared_ptr<IFileStorage> m_storage;
    bool m_proxyCreated = false;
};

} // namespace Ostrel
} // namespace Zelmar
