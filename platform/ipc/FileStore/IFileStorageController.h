#pragma once

#include "base/FilePath/ioPath.h"

#include <vector>

namespace Zelmar {
namespace App {

// The files that this user's programs exchange: outputs put here by one are offered to the others.
class IFileStorageController {
public:
    virtual ~IFileStorageController() = default;
    // source and kind say where the files came from; only their being positive is checked.
    virtual void AddFiles(const std::vector<ioPath>& paths, int source, int kind) = 0;
    virtual bool HasFiles() const = 0;
    virtual std::vector<ioPath> GetFiles() const = 0;
};

} // namespace App
} // namespace Zelmar
