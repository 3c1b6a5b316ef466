/*
 * Sits between the rotate panel's presenter and the controller that changes the item. A requested
 * effect goes from the presenter to the controller, whose change notice comes back and runs the
 * effect callback. The apply-to-all choice is stored here when the presenter reports it, passed to
 * its own callback, and given back to the presenter on a refresh.
 */
#include "Features/Rotate/UseCases/RotateInteractor.h"

#include "base/Core/EventHandlerList.h"

namespace Zelmar::Ostrel::UseCases {

// Observes both sides by raw pointer, so it holds shared ownership of them and unregisters in the
// destructor while both still exist.
class RotateInteractor::Impl : public IRotatePresenterObserver, public IRotateControllerObserver {
public:
    Impl(const std::shared_ptr<IRotateController>& controller, const std::shared_ptr<IRotatePresenter>& presenter)
        : controller(controller)
        , presenter(presenter)
    {
        controller->RegisterEventHandler(this);
        presenter->RegisterEventHandler(this);
    }

    ~Impl() override
    {
        controller->UnregisterEventHandler(this);
        presenter->UnregisterEventHandler(this);
    }

    // The flag is true because the controller ignores a command that comes with false.
    void OnEffectRequested(const EffectType& type) override { controller->SetEffectState(true, type); }

    void OnApplyToAllChanged(bool checked) override
    {
        // Stored before the callback runs, so a refresh triggered from inside it already gets the
        // new value.
        applyToAll = checked;
        if (applyToAllChanged) {
            applyToAllChanged(checked);
        }
    }

    void OnRefreshRequested() override { presenter->SetApplyToAll(applyToAll); }

    void OnEffectStateChanged() override
    {
        if (effectChanged) {
            effectChanged();
        }
    }

    std::shared_ptr<IRotateController> controller;
    std::shared_ptr<IRotatePresenter> presenter;
    std::function<void()> effectChanged;
    std::function<void(bool)> applyToAllChanged;
    bool applyToAll = false;
    Core::EventHandlerList<IRotateInteractorObserver> observers;
};

RotateInteractor::RotateInteractor(
    const std::shared_ptr<IRotateController>& controller, const std::shared_ptr<IRotatePresenter>& presenter)
    : m_impl(std::make_unique<Impl>(controller, presenter))
{
}

RotateInteractor::~RotateInteractor() = default;

void RotateInteractor::RegisterEventHandler(IRotateInteractorObserver* observer)
{
    m_impl->observers.RegisterEventHandler(observer);
}

void RotateInteractor::UnregisterEventHandler(IRotateInteractorObserver* observer)
{
    m_impl->observers.UnregisterEventHandler(observer);
}

// There is one slot, so a later callback replaces the earlier one. An empty function switches the
// notice off, as OnEffectStateChanged tests it before the call.
void RotateInteractor::SetEffectChangedCallback(const std::function<void()>& callback)
{
    m_impl->effectChanged = nullptr;
    m_impl->effectChanged = callback;
}

void RotateInteractor::SetApplyToAllChangedCallback(const std::function<void(bool)>& callback)
{
    m_impl->applyToAllChanged = nullptr;
    m_impl->applyToAllChanged = callback;
}

void RotateInteractor::SetApplyToAll(bool checked)
{
    // The stored state follows the box when it really toggles and reports back.
    m_impl->presenter->SetApplyToAll(checked);
}

} // namespace Zelmar::Ostrel::UseCases
