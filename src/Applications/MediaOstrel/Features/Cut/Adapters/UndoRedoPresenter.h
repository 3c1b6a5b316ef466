/*
 * Declares the undo and redo presenter, which owns the observer list while a hidden Impl listens
 * to the controls.
 */
#pragma once

#include "Features/Cut/Adapters/IUndoRedoControls.h"
#include "Features/Cut/UseCases/IUndoRedoPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar::Ostrel::Adapters {

// Relays the undo and redo buttons' clicks to the history and its enable states back.
class UndoRedoPresenter : public UseCases::IUndoRedoPresenter {
public:
    explicit UndoRedoPresenter(std::shared_ptr<IUndoRedoControls> controls);
    ~UndoRedoPresenter() override;
    // Impl holds the address of this object's m_observers, so a copy could not share or duplicate
    // it meaningfully.
    UndoRedoPresenter(const UndoRedoPresenter&) = delete;
    UndoRedoPresenter& operator=(const UndoRedoPresenter&) = delete;

    void RegisterEventHandler(UseCases::IUndoRedoPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IUndoRedoPresenterObserver* observer) override;
    void SetEnabled(int control, bool enabled) override;

private:
    class Impl;
    // Must stay above m_impl: Impl's constructor receives its address, and reverse destruction
    // keeps it alive until Impl is gone.
    Core::EventHandlerList<UseCases::IUndoRedoPresenterObserver> m_observers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Adapters
