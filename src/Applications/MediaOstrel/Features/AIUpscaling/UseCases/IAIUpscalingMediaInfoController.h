#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingMediaInfoControllerObserver.h"
#include "base/Core/EventPublisher.h"
#include "base/FilePath/ioPath.h"

#include <functional>
#include <string>
#include <vector>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// Turns the file the user chose into the tool's item. GUI thread only.
class IAIUpscalingMediaInfoController : public Core::EventPublisher<IAIUpscalingMediaInfoControllerObserver> {
public:
    ~IAIUpscalingMediaInfoController() override = default;

    // An empty path, or one that names no regular file, is ignored and the previous one stays.
    virtual void SetSourcePath(const ioPath& path) = 0;
    // Ends, before it returns, with exactly one OnItemCreated or OnError.
    virtual void CreateItem() = 0;
    // The format groups of the open-file dialog, and for a group its translated text, its file
    // extensions and its extension hint.
    virtual std::vector<std::string> GetFileGroups() = 0;
    virtual std::function<std::string(const std::string&)> GetTranslateFunctor() = 0;
    virtual std::function<std::vector<std::string>(const std::string&)> GetFormatExtensionListFunctor() = 0;
    virtual std::function<std::string(const std::string&)> GetFormatExtensionTipFunctor() = 0;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
