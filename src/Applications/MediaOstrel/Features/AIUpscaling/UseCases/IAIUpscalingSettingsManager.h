#pragma once

#include "base/FilePath/ioPath.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// What the tool remembers between sessions.
class IAIUpscalingSettingsManager {
public:
    // The folder a file was last added from; empty when none is stored or it no longer exists.
    virtual ioPath GetAddFileFolder() = 0;
    // An empty or missing folder is not stored.
    virtual void SetAddFileFolder(const ioPath& folder) = 0;
    virtual ~IAIUpscalingSettingsManager() = default;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
