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

// The file storage shared with the user's other programs, reached over the IPC controller's
// protocol. Files that a peer sends ("OnAddFiles", paths joined by ";") go to the observers on
// the IPC thread; files that arrive before the first observer wait for it.
class FileStorageProxy : public IFileStorage {
public:
    // Throws when the controller has no platform protocol or the storage cannot be made.
    FileStorageProxy(const std::shared_ptr<IIPCController>& controller,
        const std::shared_ptr<App::ICustomizationManager>& customization,
        const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
        const std::shared_ptr<App::IProductSettingsManager>& productSettings);
    ~FileStorageProxy() override;

    void RegisterEventHandler(IFileStorageObserver* observer) override;
    void UnregisterEventHandler(IFileStorageObserver* observer) override;

    void AddFiles(const std::vector<ioPath>& paths) override;
    void RequestImport() override;
    bool HasFiles() const override;

    // How a call's arguments become paths: one text split at every ";", empty pieces kept; any
    // other number of texts gives no paths.
    static std::vector<ioPath> SplitPaths(const std::vector<std::string>& arguments);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Ostrel
} // namespace Zelmar
