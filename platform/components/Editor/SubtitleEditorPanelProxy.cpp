#include "components/Editor/SubtitleEditorPanelProxy.h"

#include "components/Subtitles/EditingPanel.h"

#include <QApplication>
#include <QPointer>

namespace Zelmar {
namespace Ostrel {
namespace Editor {
namespace Details {

SubtitleEditorPanelProxy& SubtitleEditorPanelProxy::GetInstance()
{
    static SubtitleEditorPanelProxy instance;
    return instance;
}

std::shared_ptr<Subtitles::Details::EditingPanel> SubtitleEditorPanelProxy::GetEditingPanel()
{
    if (m_panel && !m_alive) {
        m_panel.reset();
    }
    if (!m_panel && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        auto* panel = new Subtitles::Details::EditingPanel();
        // The panel may be a child of a page when Qt deletes that page, and the last reference
        // may go at exit after the application: it is deleted only while both are still there.
        m_panel.reset(
            panel, [guard = QPointer<Subtitles::Details::EditingPanel>(panel)](Subtitles::Details::EditingPanel*) {
                if (guard && QCoreApplication::instance()) {
                    delete guard.data();
                }
            });
        m_alive = panel;
    }
    return m_panel;
}

void SubtitleEditorPanelProxy::SetItem(const std::shared_ptr<DataItem>& item)
{
    if (const auto panel = GetEditingPanel()) {
        panel->SetItem(item);
    }
}

void SubtitleEditorPanelProxy::ApplyEffect()
{
    if (m_panel && m_alive) {
        m_panel->Apply();
    }
}

void SubtitleEditorPanelProxy::ResetEffect()
{
    if (m_panel && m_alive) {
        m_panel->Reset();
    }
}

void SubtitleEditorPanelProxy::Refresh()
{
    if (m_panel && m_alive) {
        m_panel->Refresh();
    }
}

} // namespace Details
} // namespace Editor
} // namespace Ostrel
} // namespace Zelmar
