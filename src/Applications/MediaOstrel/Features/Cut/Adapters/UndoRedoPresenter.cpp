/*
 * Connects a pair of undo and redo controls with the presenter's observers. A click reaches Impl,
 * which notifies through the list owned by the presenter; SetEnabled takes the opposite path
 * through the controls that Impl holds.
 */
#include "Features/Cut/Adapters/UndoRedoPresenter.h"

namespace Zelmar::Ostrel::Adapters {

class UndoRedoPresenter::Impl : public IUndoRedoControlsObserver {
public:
    Impl(std::shared_ptr<IUndoRedoControls> controls, Core::EventHandlerList<UseCases::IUndoRedoPresenterObserver>* observers)
        : controls(std::move(controls))
        , observers(observers)
    {
        // The member is named through this-> because the parameter of the same name has already
        // been moved from. The controls must not be null.
        this->controls->RegisterEventHandler(this);
    }
    // The controls are shared and may outlive this object, so they must drop its raw pointer here.
    ~Impl() override { controls->UnregisterEventHandler(this); }

    void OnUndoClicked() override { observers->Notify(&UseCases::IUndoRedoPresenterObserver::OnUndo); }
    void OnRedoClicked() override { observers->Notify(&UseCases::IUndoRedoPresenterObserver::OnRedo); }

    std::shared_ptr<IUndoRedoControls> controls;
    Core::EventHandlerList<UseCases::IUndoRedoPresenterObserver>* observers;
};

UndoRedoPresenter::UndoRedoPresenter(std::shared_ptr<IUndoRedoControls> controls)
    : m_impl(std::make_unique<Impl>(std::move(controls), &m_observers))
{
}

UndoRedoPresenter::~UndoRedoPresenter() = default;

void UndoRedoPresenter::RegisterEventHandler(UseCases::IUndoRedoPresenterObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void UndoRedoPresenter::UnregisterEventHandler(UseCases::IUndoRedoPresenterObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

void UndoRedoPresenter::SetEnabled(int control, bool enabled)
{
    // The cast passes on whatever integer arrives, so callers must use UndoRedoControl values.
    m_impl->controls->SetEnabled(static_cast<UndoRedoControl>(control), enabled);
}

} // namespace Zelmar::Ostrel::Adapters
