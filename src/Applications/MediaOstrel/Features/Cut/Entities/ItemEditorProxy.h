#pragma once

#include "Features/AIUpscaling/Entities/IItemEditor.h"
#include "base/Core/EventHandlerList.h"

#include <QPointer>

namespace Zelmar::Ostrel {

class AbstractItemEditor;

namespace Entities {

// The tool panel that hosts a feature, as the feature sees it: the panel's applied state, its
// Apply, Reset and Apply-button signals and its controls. The panel may go first; the proxy then
// does nothing.
class ItemEditorProxy : public IItemEditor {
public:
    explicit ItemEditorProxy(AbstractItemEditor* editor);

    void RegisterEventHandler(IItemEditorPublisher* observer) override { m_observers.RegisterEventHandler(observer); }
    void UnregisterEventHandler(IItemEditorPublisher* observer) override
    {
        m_observers.UnregisterEventHandler(observer);
    }

    bool IsApplied() override;
    void NotifyItemChanged() override;
    void SetButtonState(int button, bool enabled) override;
    // The panel's Apply, then its RequestApply signal where it has one.
    void Apply() override;
    void NotifyReset() override;
    void NotifyEditorClosed() override;
    void SetControlsEnabled(bool enabled) override;

private:
    Core::EventHandlerList<IItemEditorPublisher> m_observers;
    QPointer<AbstractItemEditor> m_editor;
};

} // namespace Entities
} // namespace Zelmar::Ostrel
