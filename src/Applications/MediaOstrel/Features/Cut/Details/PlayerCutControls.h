/*
 * Declares one Qt frame that serves two adapter interfaces, one for cut actions and one for undo
 * and redo. Both use the same method names, so the type of the observer or of the control enum
 * decides which side a call reaches, and each side has its own observer list.
 */
#pragma once

#include "Features/Cut/Adapters/IPlayerCutControls.h"
#include "Features/Cut/Adapters/IUndoRedoControls.h"
#include "base/Core/EventHandlerList.h"
#include "base/Core/SyncExecutePolicy.h"
#include "ui/WidgetKit/ZFrame.h"

#include <memory>

namespace Zelmar::Ostrel::Details {

// Set a cut marker, delete the selected segment, undo, redo.
class PlayerCutControls : public ZFrame, public Adapters::IPlayerCutControls, public Adapters::IUndoRedoControls {
    Q_OBJECT
public:
    using Adapters::IPlayerCutControls::AddObserver;
    using Adapters::IPlayerCutControls::RemoveObserver;
    using Adapters::IUndoRedoControls::AddObserver;
    using Adapters::IUndoRedoControls::RemoveObserver;

    explicit PlayerCutControls(QWidget* parent = nullptr);
    // Must be defined where Impl is a complete type, because m_impl is a unique_ptr to a class
    // that is only declared here.
    ~PlayerCutControls() override;

    void RegisterEventHandler(Adapters::IPlayerCutControlsEventObserver* observer) override;
    void UnregisterEventHandler(Adapters::IPlayerCutControlsEventObserver* observer) override;
    void RegisterEventHandler(Adapters::IUndoRedoControlsObserver* observer) override;
    void UnregisterEventHandler(Adapters::IUndoRedoControlsObserver* observer) override;

    bool IsEnabled(Adapters::PlayerCutControl control) const override;
    // A PlayerCutControl value selects this overload; an UndoRedoControl value selects the one
    // below.
    void SetEnabled(Adapters::PlayerCutControl control, bool enabled) override;
    bool IsEnabled(Adapters::UndoRedoControl control) const override;
    void SetEnabled(Adapters::UndoRedoControl control, bool enabled) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    class Impl;
    // Kept apart from the undo and redo list, so an observer registered for one side is not called
    // for the other.
    Core::EventHandlerList<Adapters::IPlayerCutControlsEventObserver, Core::SyncExecutePolicy> m_cutObservers;
    Core::EventHandlerList<Adapters::IUndoRedoControlsObserver, Core::SyncExecutePolicy> m_undoRedoObservers;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel::Details
