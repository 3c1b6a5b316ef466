#include "Presets/PresetsController.h"

#include <QWidget>

namespace Zelmar {

PresetsController::PresetsController(QWidget* presetsPanel, QObject* parent)
    : QObject(parent)
    , m_presetsPanel(presetsPanel)
{
}

void PresetsController::SwitchPresetsTab(const std::string& name)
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
    m_currentTab = tab;
    emit PresetsTabSwitched(tab);
}

} // namespace Zelmar
