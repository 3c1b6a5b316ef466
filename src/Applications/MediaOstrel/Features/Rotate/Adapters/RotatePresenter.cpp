/*
 * Stands between the rotate panel and the use case's observers. The inner class listens to the
 * panel and repeats its events to the registered observers, turning the panel's button type into
 * the use case's command type. In the other direction, SetApplyToAll sets the panel's box.
 */
#include "Features/Rotate/Adapters/RotatePresenter.h"

#include "base/Core/EventHandlerList.h"

namespace Zelmar::Ostrel::Adapters {

using UseCases::IRotatePresenterObserver;

class RotatePresenter::Impl : public IRotatePanelObserver {
public:
    explicit Impl(const std::shared_ptr<IRotatePanel>& panel)
        : panel(panel)
    {
        // The panel must not be null. It is held by shared pointer, so it is still there when the
        // destructor unregisters.
        panel->RegisterEventHandler(this);
    }

    ~Impl() override { panel->UnregisterEventHandler(this); }

    void OnEffectClicked(const IRotatePanelObserver::EffectType& type) override
    {
        // A value the use case has no command for stops here.
        if (type < RotateCounterClockwise || type > FlipHorizontally) {
            return;
        }
        // Converts by number, so both enums must keep the same order: 2 is FlipVertically in each,
        // while 4 was turned away above.
        const auto requested = IRotatePresenterObserver::EffectType(int(type));
        observers.Notify(&IRotatePresenterObserver::OnEffectRequested, requested);
    }

    void OnApplyToAllToggled(bool checked) override
    {
        observers.Notify(&IRotatePresenterObserver::OnApplyToAllChanged, checked);
    }

    void OnRefreshRequested() override { observers.Notify(&IRotatePresenterObserver::OnRefreshRequested); }

    std::shared_ptr<IRotatePanel> panel;
    Core::EventHandlerList<IRotatePresenterObserver> observers;
};

RotatePresenter::RotatePresenter(const std::shared_ptr<IRotatePanel>& panel)
    : m_impl(std::make_unique<Impl>(panel))
{
}

RotatePresenter::~RotatePresenter() = default;

void RotatePresenter::RegisterEventHandler(IRotatePresenterObserver* observer)
{
    m_impl->observers.RegisterEventHandler(observer);
}

void RotatePresenter::UnregisterEventHandler(IRotatePresenterObserver* observer)
{
    m_impl->observers.UnregisterEventHandler(observer);
}

void RotatePresenter::SetApplyToAll(bool checked)
{
    // The panel reports this change like a user's toggle, so observers may get OnApplyToAllChanged
    // in return.
    m_impl->panel->SetApplyToAllChecked(checked);
}

} // namespace Zelmar::Ostrel::Adapters
