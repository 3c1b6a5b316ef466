#pragma once

#include "Utils/IFileStorageObserver.h"
#include "base/Core/EventPublisher.h"
#include "base/FilePath/ioPath.h"

#include <vector>

namespace Zelmar {
namespace Ostrel {

// The lists of media files that this program exchanges with the product's other programs.
class IFileStorage : public virtual Core::EventPublisher<IFileStorageObserver> {
public:
    ~IFileStorage() override = default;
    // Offers the files (the outputs of a finished batch) to the other programs.
    virtual void AddFiles(const std::vector<ioPath>& paths) = 0;
    // Asks for the stored files; they arrive later through the observers.
    virtual void RequestImport() = 0;
    virtual bool HasFiles() const = 0;
};

} // namespace Ostrel
} // namespace Zelmar
