#pragma once

#include "media/OstrelCore/FrameViewer/IFrameViewerController.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Adapters {

class FrameExtractorFactory;

// Makes the frames on a worker thread of its own and hands them over on the thread it was created
// on (the GUI thread), through which it must also be called. After Deinit, a new Init or the
// destruction nothing of the earlier requests is reported.
class FrameViewerController : public UseCases::IFrameViewerController {
public:
    explicit FrameViewerController(std::shared_ptr<FrameExtractorFactory> frameExtractorFactory);
    ~FrameViewerController() override;
    FrameViewerController(const FrameViewerController&) = delete;
    FrameViewerController& operator=(const FrameViewerController&) = delete;

    void RegisterEventHandler(UseCases::IFrameViewerControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IFrameViewerControllerObserver* observer) override;

    void Init(const std::shared_ptr<Entities::IItem>& item) override;
    void Deinit() override;
    void CreateFrame(std::int64_t timeUs, FrameType type) override;
    void SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings) override;
    void SetFrameDonePolicy(int policy) override;
    std::pair<unsigned, unsigned> GetOriginalSize() const override;
    std::pair<unsigned, unsigned> GetIncreasedSize() const override;
    bool IsProcessing() const override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
