/*
 * Maps a tab name to a browser tab, records it, switches the panel if it is a PresetsWidget and
 * then emits PresetsTabSwitched.
 */
#include "Presets/PresetsTabSwitcher.h"

#include "Presets/PresetsWidget.h"

#include <QWidget>

namespace Zelmar {

PresetsTabSwitcher::PresetsTabSwitcher(QWidget* presetsPanel, QObject* parent)
    : QObject(parent)
    , m_presetsPanel(presetsPanel)
{
}

bool PresetsTabSwitcher::IsTabName(const std::string& name)
{
    return name == "VideoTab" || name == "AudioTab" || name == "PhotoTab";
}

void PresetsTabSwitcher::SwitchPresetsTab(const std::string& name)
{
    if (!m_presetsPanel) {
        return;
    }
    int tab = -1;
    if (name == "VideoTab") {
        tab = PopularTab;
    } else if (name == "AudioTab") {
        tab = AudioTab;
    } else if (name == "PhotoTab") {
        tab = ImagesTab;
    }
    if (tab < 0) {
        return;
    }
    // The tab is recorded and announced even when the panel is some other widget; the signal comes
    // last, after the browser has switched.
    m_currentTab = tab;
    if (auto* browser = qobject_cast<PresetsWidget*>(m_presetsPanel.data())) {
        browser->SetCurrentTab(tab);
    }
    emit PresetsTabSwitched(tab);
}

} // namespace Zelmar
