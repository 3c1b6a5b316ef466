/*
 * Lets a feature drive its host panel by member name and passes the panel's reset and close events
 * on to registered observers. Requests to the panel go through Invoke, while observers are told
 * only when NotifyReset or NotifyEditorClosed is called.
 */
#include "Features/AIUpscaling/Entities/ItemEditorProxy.h"

#include "Features/AIUpscaling/Entities/ObjectProxy.h"

#include <QMetaObject>
#include <QVariant>
#include <QWidget>

#include <glog/logging.h>

namespace Zelmar {
namespace Ostrel {
namespace Entities {

namespace {

// Signals and slots alike, at once on this thread; an editor without the member is told in the
// log rather than failing the caller.
template <class... Args> void Invoke(QWidget* editor, const char* member, Args... args)
{
    // The direct connection runs the member before this returns. A null editor is skipped
    // silently; a wrong name or argument type fails only at run time, so names and Q_ARG types
    // must match the panel's declarations.
    if (editor && !QMetaObject::invokeMethod(editor, member, Qt::DirectConnection, args...)) {
        LOG(WARNING) << "The item editor has no " << member;
    }
}

} // namespace

ItemEditorProxy::ItemEditorProxy(QWidget* editor)
    : m_editor(editor)
{
}

ItemEditorProxy::~ItemEditorProxy() = default;

void ItemEditorProxy::RegisterEventHandler(IItemEditorPublisher* observer)
{
    if (observer) {
        m_observers.RegisterEventHandler(observer);
    }
}

void ItemEditorProxy::UnregisterEventHandler(IItemEditorPublisher* observer)
{
    if (observer) {
        m_observers.UnregisterEventHandler(observer);
    }
}

bool ItemEditorProxy::IsApplied()
{
    // A missing panel or a missing "applied" property both read as false.
    return m_editor && m_editor->property("applied").toBool();
}

void ItemEditorProxy::NotifyItemChanged()
{
    Invoke(m_editor, "ItemChanged");
}

void ItemEditorProxy::SetButtonState(int button, bool enabled)
{
    if (button == ApplyButton) {
        Invoke(m_editor, "ChangeApplyState", Q_ARG(bool, enabled));
    } else if (button == ResetButton) {
        Invoke(m_editor, "ChangeResetState", Q_ARG(bool, enabled));
    }
}

void ItemEditorProxy::Apply()
{
    // The slot does the panel's own work before the signal tells its listeners. Each call stands
    // alone: if one member is missing, the other is still invoked.
    Invoke(m_editor, "Apply");
    Invoke(m_editor, "RequestApply");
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
    // The signal goes out even without a panel, since its listeners control widgets outside it.
    emit ObjectProxy::Instance()->ControlsEnableRequsted(enabled);
    if (m_editor) {
        m_editor->setEnabled(enabled);
    }
}

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
