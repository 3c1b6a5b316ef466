/*
 * Interface for a pair of undo and redo buttons: observers hear of the clicks through the
 * publisher base, while the owner reads and sets the enabled state of either button by its
 * UndoRedoControl value.
 */
#pragma once

#include "base/Core/EventPublisher.h"

#include <cstdint>

namespace Zelmar::Ostrel::Adapters {

enum class UndoRedoControl : std::int32_t { Undo = 0, Redo = 1 };

class IUndoRedoControlsObserver {
public:
    virtual void OnUndoClicked() = 0;
    virtual void OnRedoClicked() = 0;
    virtual ~IUndoRedoControlsObserver() = default;
};

class IUndoRedoControls : public Core::EventPublisher<IUndoRedoControlsObserver> {
public:
    ~IUndoRedoControls() override = default;
    virtual bool IsEnabled(UndoRedoControl control) const = 0;
    virtual void SetEnabled(UndoRedoControl control, bool enabled) = 0;
};

} // namespace Zelmar::Ostrel::Adapters
