#pragma once

#include "base/Core/EventPublisher.h"
#include "media/OstrelCore/FrameViewer/FrameExtractorSettings.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Zelmar {
namespace Ostrel {
namespace Entities {
class IItem;
}

namespace UseCases {

class IFrameViewerControllerObserver;

// Frames of one item for previews, made in the background and handed to the observers on the
// GUI thread. Used from the GUI thread.
class IFrameViewerController : public virtual Core::EventPublisher<IFrameViewerControllerObserver> {
public:
    enum FrameType {
        SourceFrame = 0, // the picture as the file holds it
        ProcessedFrame = 1, // enlarged with the current settings
    };

    // What happens to requests made while another one is still being made.
    enum FrameDonePolicy {
        EveryFrame = 0, // each is made, in order
        LatestFrame = 1, // only the newest waits; the one it replaces is never made nor reported
    };

    ~IFrameViewerController() override = default;

    virtual void Init(const std::shared_ptr<Entities::IItem>& item) = 0;
    virtual void Deinit() = 0;
    virtual void CreateFrame(std::int64_t timeUs, FrameType type) = 0;
    virtual void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings) = 0;
    virtual void SetFrameDonePolicy(int policy) = 0;
    // Width and height of the source's picture, and of it enlarged with the current settings.
    virtual std::pair<unsigned, unsigned> GetOriginalSize() const = 0;
    virtual std::pair<unsigned, unsigned> GetIncreasedSize() const = 0;
    // True from a CreateFrame until its frame has been handed over.
    virtual bool IsProcessing() const = 0;
};

} // namespace UseCases
} // namespace Ostrel
} // namespace Zelmar
