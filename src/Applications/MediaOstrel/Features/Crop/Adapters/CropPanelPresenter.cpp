/*
 * Links the crop panel with the observers of its presenter, changing between the two sets of
 * aspect presets on the way. An inner object listens to the panel and keeps two values, the
 * frame's orientation and whether the aspect is kept; both the user's clicks and the presenter's
 * setters change them. Setters update the panel without notifying the observers themselves.
 */
#include "Features/Crop/Adapters/CropPanelPresenter.h"

#include "base/Core/EventHandlerList.h"

namespace Zelmar::Ostrel::Adapters {

namespace {

// Both enumerations number the presets alike; a value neither knows is no preset.
template <class To, class From> To Convert(From type)
{
    // Values from 1 to 8 pass unchanged; 0, 9 or a negative number becomes 0.
    const int value = int(type);
    return value >= 1 && value <= 8 ? To(value) : To(0);
}

} // namespace

class CropPanelPresenter::Impl : public ICropPanelObserver {
public:
    explicit Impl(const std::shared_ptr<ICropPanel>& panel)
        : panel(panel)
    {
        // Done in the body, when the observer list and the defaults below already exist, so an
        // event arriving at once finds them ready.
        panel->RegisterEventHandler(this);
    }

    ~Impl() override { panel->UnregisterEventHandler(this); }

    void OnAspectTypeClicked(const ICropPanel::AspectType& type) override
    {
        observers.Notify(
            &ICropPanelPresenterObserver::OnAspectTypeSelected, Convert<ICropPanelPresenter::AspectType>(type));
    }

    // The stored orientation is switched first, so observers receive the new one. The panel's page
    // is not touched here; SetCropSize sets it.
    void OnFrameOrientationClicked() override
    {
        orientation = orientation == ICropPanelPresenterObserver::Portrait ? ICropPanelPresenterObserver::Landscape
                                                                           : ICropPanelPresenterObserver::Portrait;
        observers.Notify(&ICropPanelPresenterObserver::OnFrameOrientationChanged, orientation);
    }

    void OnKeepAspectRatioToggled(bool keep) override
    {
        keepAspectRatio = keep;
        observers.Notify(&ICropPanelPresenterObserver::OnKeepAspectRatioToggled, keep);
    }

    std::shared_ptr<ICropPanel> panel;
    Core::EventHandlerList<ICropPanelPresenterObserver> observers;
    ICropPanelPresenterObserver::FrameOrientation orientation = ICropPanelPresenterObserver::Landscape;
    bool keepAspectRatio = true;
};

CropPanelPresenter::CropPanelPresenter(const std::shared_ptr<ICropPanel>& panel)
    : m_impl(std::make_unique<Impl>(panel))
{
}

// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
CropPanelPresenter::~CropPanelPresenter() = default;

void CropPanelPresenter::RegisterEventHandler(ICropPanelPresenterObserver* observer)
{
    m_impl->observers.RegisterEventHandler(observer);
}

void CropPanelPresenter::UnregisterEventHandler(ICropPanelPresenterObserver* observer)
{
    m_impl->observers.UnregisterEventHandler(observer);
}

void CropPanelPresenter::SetKeepAspectRatio(bool keep)
{
    // Stored as well as passed on, since ClearAspectSelection decides by it.
    m_impl->keepAspectRatio = keep;
    m_impl->panel->SetKeepAspectRatio(keep);
}

void CropPanelPresenter::SetOutputResolution(const Entities::CropFrameSize& size)
{
    m_impl->panel->SetOutputResolution(size);
}

void CropPanelPresenter::SetSourceAspectType(AspectType type)
{
    m_impl->panel->SetSourceAspectType(Convert<ICropPanel::AspectType>(type));
}

void CropPanelPresenter::SetAspectType(AspectType type)
{
    m_impl->panel->SetAspectType(Convert<ICropPanel::AspectType>(type));
}

// A square, or the empty size (0, 0), has no orientation and keeps the former one. 1080 by 1920
// selects Portrait and page 0.
void CropPanelPresenter::SetCropSize(const Entities::CropFrameSize& size)
{
    if (size.width == size.height) {
        return;
    }
    if (size.width > size.height) {
        m_impl->orientation = ICropPanelPresenterObserver::Landscape;
        m_impl->panel->SetOrientationPage(1);
    } else {
        m_impl->orientation = ICropPanelPresenterObserver::Portrait;
        m_impl->panel->SetOrientationPage(0);
    }
}

// While the aspect is kept, the chosen preset still describes the frame, so the call does nothing
// then.
void CropPanelPresenter::ClearAspectSelection()
{
    if (!m_impl->keepAspectRatio) {
        m_impl->panel->ClearAspectSelection();
    }
}

} // namespace Zelmar::Ostrel::Adapters
