#pragma once

#include "Features/AIUpscaling/Entities/IItemEditor.h"
#include "base/Core/EventHandlerList.h"

class QWidget;

namespace Zelmar {
namespace Ostrel {
namespace Entities {

// The editor panel that hosts a feature (the player's control panel), seen through IItemEditor.
// The panel is reached through its meta-object: its "applied" property, its slot Apply() and its
// signals ItemChanged(), ChangeApplyState(bool), ChangeResetState(bool) and RequestApply(), so the
// features need not know the panel's class. The panel owns the proxy; the proxy never deletes it.
// GUI thread only.
class ItemEditorProxy : public IItemEditor {
public:
    explicit ItemEditorProxy(QWidget* editor);
    ~ItemEditorProxy() override;

    void RegisterEventHandler(IItemEditorPublisher* observer) override;
    void UnregisterEventHandler(IItemEditorPublisher* observer) override;
    bool IsApplied() override;
    void NotifyItemChanged() override;
    void SetButtonState(int button, bool enabled) override;
    void Apply() override;
    void NotifyReset() override;
    void NotifyEditorClosed() override;
    void SetControlsEnabled(bool enabled) override;

private:
    Core::EventHandlerList<IItemEditorPublisher, Core::SyncExecutePolicy> m_observers;
    QWidget* m_editor;
};

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
