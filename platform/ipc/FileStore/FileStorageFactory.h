#pragma once

#include "ipc/FileStore/IFileStorageController.h"

#include <memory>

namespace Zelmar {
namespace App {

class IApplicationRegistryProvider;
class ICustomizationManager;
class ILookAndFeelManager;
class IPCBaseProtocol;
class IProductSettingsManager;

class FileStorageFactory {
public:
    // The storage serves its files to peers on the protocol ("OnImportFromFileStorage" answers
    // them) and to this program (the protocol's SendImportFromFileStorage). Throws
    // std::invalid_argument without a protocol.
    static std::unique_ptr<IFileStorageController> CreateController(const std::shared_ptr<IPCBaseProtocol>& protocol,
        const std::shared_ptr<ICustomizationManager>& customization,
        const std::shared_ptr<ILookAndFeelManager>& lookAndFeel,
        const std::shared_ptr<IProductSettingsManager>& productSettings,
        const std::shared_ptr<IApplicationRegistryProvider>& registryProvider);
};

} // namespace App
} // namespace Zelmar
