/*
 * Turns pointer movement over the timeline into requests for preview frames and moves the floating
 * viewer along with the pointer. Impl listens to the timeline and sends the time under the pointer
 * to the observers; the picture comes back later through ShowFrame. Entering and leaving the track
 * show and hide the viewer.
 */
#include "Features/Cut/Adapters/FrameViewerPresenter.h"

#include <algorithm>
#include <cmath>

namespace Zelmar::Ostrel::Adapters {

class FrameViewerPresenter::Impl : public ITimelineObserver {
public:
    Impl(FrameViewerPresenter* owner, std::shared_ptr<ITimeline> timeline, std::shared_ptr<IFrameViewer> viewer,
        Core::EventHandlerList<UseCases::IFrameViewerPresenterObserver>* observers)
        : owner(owner)
        , timeline(std::move(timeline))
        , viewer(std::move(viewer))
        , observers(observers)
    {
        // The parameter of the same name is empty after the move, hence this->. The cast names the
        // observer kind, as ITimeline has one AddObserver for each of its three.
        this->timeline->AddObserver(static_cast<ITimelineObserver*>(this));
    }
    ~Impl() override { timeline->RemoveObserver(static_cast<ITimelineObserver*>(this)); }

    // Maps the ratio onto the visible window, not the full time bounds. With a window of 1000000
    // to 5000000, ratio 0.25 gives 2000000, and 1.5 gives 7000000, which is limited to 5000000.
    // The viewer receives the ratio unlimited.
    void OnPointerMoved(double ratio, bool) override
    {
        const std::int64_t lower = timeline->GetWindowStart();
        const std::int64_t upper = timeline->GetWindowEnd();
        const double wanted = std::trunc(double(lower) + double(upper - lower) * ratio);
        // std::clamp requires its lower limit not to exceed the upper one, so the ends are put in
        // order first.
        const double low = double(std::min(lower, upper));
        const double high = double(std::max(lower, upper));
        const std::int64_t time = std::int64_t(std::clamp(wanted, low, high));
        owner->SetPosition(ratio);
        observers->Notify(&UseCases::IFrameViewerPresenterObserver::OnFrameRequested, time);
    }
    void OnPointerEntered() override { viewer->Show(); }
    void OnPointerLeft() override { viewer->Hide(); }
    // The viewer gives way while the pointer is over the playback thumb.
    void OnPlaybackThumbHovered(bool over) override
    {
        if (over) {
            viewer->Hide();
        } else {
            viewer->Show();
        }
    }

    FrameViewerPresenter* owner;
    std::shared_ptr<ITimeline> timeline;
    std::shared_ptr<IFrameViewer> viewer;
    Core::EventHandlerList<UseCases::IFrameViewerPresenterObserver>* observers;
};

FrameViewerPresenter::FrameViewerPresenter(std::shared_ptr<ITimeline> timeline, std::shared_ptr<IFrameViewer> viewer)
    : m_impl(std::make_unique<Impl>(this, std::move(timeline), std::move(viewer), &m_observers))
{
}

FrameViewerPresenter::~FrameViewerPresenter() = default;

void FrameViewerPresenter::RegisterEventHandler(UseCases::IFrameViewerPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void FrameViewerPresenter::UnregisterEventHandler(UseCases::IFrameViewerPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void FrameViewerPresenter::ShowFrame(const QImage& frame)
{
    m_impl->viewer->ShowFrame(frame);
}

void FrameViewerPresenter::SetPosition(double ratio)
{
    m_impl->viewer->SetPosition(ratio);
}

void FrameViewerPresenter::ClearFrame()
{
    m_impl->viewer->Clear();
}

} // namespace Zelmar::Ostrel::Adapters
