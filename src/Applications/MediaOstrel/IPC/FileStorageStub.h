#pragma once

#include "Utils/IFileStorage.h"
#include "base/Core/EventHandlerList.h"

namespace Zelmar {
namespace Ostrel {

// The storage while no other program can be reached: it holds nothing, ignores what it is given
// and so never has anything to tell its observers.
class FileStorageStub : public IFileStorage,
                        public Core::EventHandlerList<IFileStorageObserver, Core::SyncExecutePolicy> {
public:
    void AddFiles(const std::vector<ioPath>& paths) override;
    void RequestImport() override;
    bool HasFiles() const override;
};

} // namespace Ostrel
} // namespace Zelmar
