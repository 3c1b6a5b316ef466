#pragma once

#include "IPC/IFileStorageObserver.h"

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
// of files and folders that exist and can be read go on, and a list left empty is dropped.
// Made on the GUI thread; calls still queued when it is destroyed never run.
class ReceivedFilesAdder : public IFileStorageObserver {
public:
    using AddFunction = std::function<void(const QStringList& paths)>;

    explicit ReceivedFilesAdder(AddFunction add);
    ~ReceivedFilesAdder() override;

    // Any thread.
    void OnAddFiles(const std::vector<ioPath>& paths) override;

    static QStringList AcceptablePaths(const std::vector<ioPath>& paths);

private:
    AddFunction m_add;
    std::unique_ptr<Util::FunctorExecutionForwarder> m_forwarder;
};

} // namespace Ostrel
} // namespace Zelmar
