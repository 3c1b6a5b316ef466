#pragma once

#include <QObject>
#include <QPointer>

#include <string>

class QWidget;

namespace Zelmar {

// The preset browser's controller, as far as the browser exists yet: it knows the presets panel
// and which of the browser's tabs is shown, and switches the tab on request. The browser's lists
// follow PresetsTabSwitched once they exist. GUI thread only.
class PresetsController : public QObject {
    Q_OBJECT
public:
    // The browser's tab ids.
    enum Tab { PopularTab = 0, DevicesTab = 1, VideoTab = 2, AudioTab = 3, ImagesTab = 4, UsersTab = 5 };

    explicit PresetsController(QWidget* presetsPanel, QObject* parent = nullptr);

    // "VideoTab", "AudioTab" and "PhotoTab" (exactly, case and all) show the popular, audio and
    // images tabs; any other name, or no panel, changes nothing.
    void SwitchPresetsTab(const std::string& name);
    int GetCurrentTab() const { return m_currentTab; }

signals:
    void PresetsTabSwitched(int tab);

private:
    QPointer<QWidget> m_presetsPanel;
    int m_currentTab = PopularTab;
};

} // namespace Zelmar
