#pragma once

#include "Features/Cut/Entities/IFrameViewerInteractor.h"
#include "Features/Cut/UseCases/IFrameViewerPresenter.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerController.h"

#include <memory>

namespace Zelmar::Ostrel {
namespace Entities {
class IItem;
}

namespace UseCases {

// Asks the conversion core for the frame under the cursor and hands it to the viewer.
class FrameViewerInteractor : public Entities::IFrameViewerInteractor {
public:
    FrameViewerInteractor(std::shared_ptr<Entities::IItem> item, std::shared_ptr<IFrameViewerPresenter> presenter,
        std::shared_ptr<IFrameViewerController> controller);
    ~FrameViewerInteractor() override;
    FrameViewerInteractor(const FrameViewerInteractor&) = delete;
    FrameViewerInteractor& operator=(const FrameViewerInteractor&) = delete;

    void ResetItem() override;
    void SetMode(int mode) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace UseCases
} // namespace Zelmar::Ostrel
