#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropPresenterObserver.h"
#include "base/Core/EventPublisher.h"
#include "base/FilePath/ioPath.h"

#include <functional>
#include <string>
#include <vector>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// Turns a drop and a click on the drop area (through the open-file dialog) into one event.
class IAIUpscalingDragAndDropPresenter : public Core::EventPublisher<IAIUpscalingDragAndDropPresenterObserver> {
public:
    ~IAIUpscalingDragAndDropPresenter() override = default;
    virtual void SetFileGroups(const std::vector<std::string>& groups) = 0;
    virtual void SetTranslateFunctor(std::function<std::string(const std::string&)> translate) = 0;
    virtual void SetFormatExtensionListFunctor(std::function<std::vector<std::string>(const std::string&)> list) = 0;
    virtual void SetFormatExtensionTipFunctor(std::function<std::string(const std::string&)> tip) = 0;
    // The folder the open-file dialog starts in.
    virtual void SetAddFileFolder(const ioPath& folder) = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
