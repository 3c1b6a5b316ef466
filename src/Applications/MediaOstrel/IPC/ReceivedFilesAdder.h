#pragma once

#include "Utils/IFileStorageObserver.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace Zelmar {
namespace Util {
class FunctorExecutionForwarder;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

// Adds the files that other programs send to the file list, as files chosen in the add dialog
// are: the same adding function, on the GUI thread. What a peer sends is not trusted: only paths
// of folders and media files that exist and can be read go on, and a list left empty is dropped.
// The paths are checked on a worker thread, so neither the peer's answer nor the GUI thread
// waits for a slow disk. Made and destroyed on the GUI thread; files still on their way when it
// is destroyed are never added.
class ReceivedFilesAdder : public IFileStorageObserver {
public:
    using AddFunction = std::function<void(const QStringList& paths)>;

    explicit ReceivedFilesAdder(AddFunction add);
    ~ReceivedFilesAdder() override;

    // Any thread.
    void OnAddFiles(const std::vector<ioPath>& paths) override;

    // The paths that name readable folders or readable media files, made absolute, each once.
    static QStringList AcceptablePaths(const std::vector<ioPath>& paths);
    // Whether the paths name at least one file or folder and every one of them would be added;
    // empty pieces (a trailing separator) name nothing and are passed over.
    static bool WouldAddAll(const std::vector<ioPath>& paths);

private:
    struct Gate;

    AddFunction m_add;
    std::unique_ptr<Util::FunctorExecutionForwarder> m_forwarder;
    std::shared_ptr<Gate> m_gate;
};

} // namespace Ostrel
} // namespace Zelmar
