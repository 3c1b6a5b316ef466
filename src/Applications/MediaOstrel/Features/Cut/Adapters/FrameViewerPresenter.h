/*
 * Declares the presenter that links the trim timeline with the floating frame viewer: it asks its
 * observers for frames and passes the pictures they supply on to the viewer.
 */
#pragma once

#include "Features/Cut/Adapters/IFrameViewer.h"
#include "Features/Cut/Adapters/ITimeline.h"
#include "Features/Cut/UseCases/IFrameViewerPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

class FrameViewerPresenter : public UseCases::IFrameViewerPresenter {
public:
    FrameViewerPresenter(std::shared_ptr<ITimeline> timeline, std::shared_ptr<IFrameViewer> viewer);
    ~FrameViewerPresenter() override;
    FrameViewerPresenter(const FrameViewerPresenter&) = delete;
    FrameViewerPresenter& operator=(const FrameViewerPresenter&) = delete;

    void RegisterEventHandler(UseCases::IFrameViewerPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IFrameViewerPresenterObserver* observer) override;
    void ShowFrame(const QImage& frame) override;
    void SetPosition(double ratio) override;
    void ClearFrame() override;

private:
    class Impl;
    // Must stay declared before m_impl: Impl keeps a pointer to this list, so the list has to be
    // built first and destroyed last.
    Core::EventHandlerList<UseCases::IFrameViewerPresenterObserver> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
