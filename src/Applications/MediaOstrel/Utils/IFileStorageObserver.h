#pragma once

#include "base/FilePath/ioPath.h"

#include <vector>

namespace Zelmar {
namespace Ostrel {

// Told of files that another of the product's programs sends to this one. May be called on a
// thread that is not the GUI thread.
class IFileStorageObserver {
public:
    virtual void OnAddFiles(const std::vector<ioPath>& /*paths*/) { }
    virtual ~IFileStorageObserver() = default;
};

} // namespace Ostrel
} // namespace Zelmar
