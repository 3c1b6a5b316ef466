#pragma once

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Entities {
class IItem;
}

namespace AIUpscaling {
namespace UseCases {

class IAIUpscalingMediaInfoControllerObserver {
public:
    // Why a chosen file did not become an item.
    enum Error {
        NoFile = 0, // no source path
        NoUsableVideoStream = 1, // a container format, but no video stream that can be converted
        FormatInfoFailed = 2, // opening the file or reading its streams failed
        PresetFailed = 3, // building the output preset failed
        ItemFailed = 4, // creating the item or reading its streams failed
    };

    // The receiver shares the item.
    virtual void OnItemCreated(const std::shared_ptr<Entities::IItem>& item) = 0;
    virtual void OnError(Error code) = 0;
    virtual ~IAIUpscalingMediaInfoControllerObserver() = default;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
