#pragma once

#include "base/Core/EventPublisher.h"

namespace Zelmar::Ostrel::UseCases {

class IUndoRedoPresenterObserver {
public:
    virtual void OnUndo() = 0;
    virtual void OnRedo() = 0;
    virtual ~IUndoRedoPresenterObserver() = default;
};

// The undo and redo buttons as the history sees them.
class IUndoRedoPresenter : public Core::EventPublisher<IUndoRedoPresenterObserver> {
public:
    enum Control { Undo = 0, Redo = 1 };

    ~IUndoRedoPresenter() override = default;
    virtual void SetEnabled(int control, bool enabled) = 0;
};

} // namespace Zelmar::Ostrel::UseCases
