/*
 * Carries calls and signals between a feature and the tool panel that hosts it. Requests from the
 * feature go to the panel through a guarded pointer, and the panel's reset and close events go out
 * to the registered observers.
 */
#include "Features/Cut/Entities/ItemEditorProxy.h"

#include "Effect/AbstractItemEditor.h"
#include "Features/AIUpscaling/Entities/ObjectProxy.h"

namespace Zelmar::Ostrel::Entities {

ItemEditorProxy::ItemEditorProxy(AbstractItemEditor* editor)
    : m_editor(editor)
{
}

bool ItemEditorProxy::IsApplied()
{
    return m_editor && m_editor->IsApplied();
}

void ItemEditorProxy::NotifyItemChanged()
{
    if (m_editor) {
        emit m_editor->ItemChanged();
    }
}

// A button that is neither Reset nor Apply is ignored.
void ItemEditorProxy::SetButtonState(int button, bool enabled)
{
    if (!m_editor) {
        return;
    }
    if (button == ResetButton) {
        emit m_editor->ChangeResetState(enabled);
    } else if (button == ApplyButton) {
        emit m_editor->ChangeApplyState(enabled);
    }
}

void ItemEditorProxy::Apply()
{
    if (!m_editor) {
        return;
    }
    m_editor->Apply();
    // The pointer is tested again because the panel's Apply may have destroyed it. The signal is
    // looked up by name, as only some panels have it, and the direct connection runs its slots
    // before this method returns.
    if (m_editor && m_editor->metaObject()->indexOfSignal("RequestApply()") >= 0) {
        QMetaObject::invokeMethod(m_editor, "RequestApply", Qt::DirectConnection);
    }
}

void ItemEditorProxy::NotifyReset()
{
    m_observers.Notify(&IItemEditorPublisher::OnReset);
}

void ItemEditorProxy::NotifyEditorClosed()
{
    m_observers.Notify(&IItemEditorPublisher::OnEditorClosed);
}

void ItemEditorProxy::SetControlsEnabled(bool enabled)
{
    // Sent even when the panel is gone.
    emit ObjectProxy::Instance()->ControlsEnableRequsted(enabled);
    if (m_editor) {
        m_editor->setEnabled(enabled);
    }
}

} // namespace Zelmar::Ostrel::Entities
