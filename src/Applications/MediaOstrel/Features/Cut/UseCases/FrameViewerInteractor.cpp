/*
 * Links the frame viewer's presenter with the frame controller for one item. A time requested by
 * the presenter goes to the controller as a request for a source frame, and the finished image
 * comes back through OnFrameCreated and is shown by the presenter. ResetItem starts the controller
 * afresh on the same item.
 */
#include "Features/Cut/UseCases/FrameViewerInteractor.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "media/OstrelCore/FrameViewer/IFrameViewerControllerObserver.h"

#include <QImage>

namespace Zelmar::Ostrel::UseCases {

class FrameViewerInteractor::Impl : public IFrameViewerPresenterObserver, public IFrameViewerControllerObserver {
public:
    Impl(std::shared_ptr<Entities::IItem> item, std::shared_ptr<IFrameViewerPresenter> presenter,
        std::shared_ptr<IFrameViewerController> controller)
        : item(std::move(item))
        , presenter(std::move(presenter))
        , controller(std::move(controller))
    {
        // The parameters of the same names were moved from and are null by now, so this-> is
        // needed to reach the members.
        this->presenter->RegisterEventHandler(this);
        this->controller->RegisterEventHandler(this);
    }
    ~Impl() override
    {
        // Presenter and controller are shared and may outlive this object, so neither may keep a
        // pointer to it.
        presenter->UnregisterEventHandler(this);
        controller->UnregisterEventHandler(this);
    }

    void OnFrameRequested(std::int64_t time) override
    {
        if (item && item->IsValid()) {
            controller->CreateFrame(time, IFrameViewerController::SourceFrame);
        }
    }
    void OnFrameCreated(const QImage& frame, IFrameViewerController::FrameType) override { presenter->ShowFrame(frame); }

    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<IFrameViewerPresenter> presenter;
    std::shared_ptr<IFrameViewerController> controller;
};

FrameViewerInteractor::FrameViewerInteractor(std::shared_ptr<Entities::IItem> item,
    std::shared_ptr<IFrameViewerPresenter> presenter, std::shared_ptr<IFrameViewerController> controller)
    : m_impl(std::make_unique<Impl>(std::move(item), std::move(presenter), std::move(controller)))
{
}

FrameViewerInteractor::~FrameViewerInteractor() = default;

void FrameViewerInteractor::ResetItem()
{
    // The old picture goes first, and the controller is shut down before it is set up again.
    m_impl->presenter->ClearFrame();
    m_impl->controller->Deinit();
    m_impl->controller->Init(m_impl->item);
}

void FrameViewerInteractor::SetMode(int mode)
{
    if (m_impl->item) {
        m_impl->item->SetMode(mode);
    }
}

} // namespace Zelmar::Ostrel::UseCases
