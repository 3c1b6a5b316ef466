#pragma once

#include <QObject>
#include <QPointer>

#include <string>

class QWidget;

namespace Zelmar {

// Switches the preset browser's tab for another process: it knows the presets panel
// and which of its tabs is shown, and switches the tab on request; the panel follows at once.
// GUI thread only.
class PresetsTabSwitcher : public QObject {
    Q_OBJECT
public:
    // The browser's tab ids.
    enum Tab { PopularTab = 0, DevicesTab = 1, VideoTab = 2, AudioTab = 3, ImagesTab = 4, UsersTab = 5 };

    explicit PresetsTabSwitcher(QWidget* presetsPanel, QObject* parent = nullptr);

    // "VideoTab", "AudioTab" and "PhotoTab" (exactly, case and all) show the popular, audio and
    // images tabs; any other name, or no panel, changes nothing.
    void SwitchPresetsTab(const std::string& name);
    // Whether the name is one of the tabs a switch can show ("VideoTab", "AudioTab", "PhotoTab").
    static bool IsTabName(const std::string& name);
    int GetCurrentTab() const { return m_currentTab; }

signals:
    void PresetsTabSwitched(int tab);

private:
    QPointer<QWidget> m_presetsPanel;
    int m_currentTab = PopularTab;
};

} // namespace Zelmar
