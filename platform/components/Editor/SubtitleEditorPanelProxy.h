#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace Zelmar {

class DataItem;

namespace Ostrel {
namespace Subtitles {
namespace Details {
class EditingPanel;
}
} // namespace Subtitles

namespace Editor {
namespace Details {

// The program's one subtitle editor: the editing panel, made when it is first asked for, and the
// item it edits. The effect editor borrows the panel into its subtitles page. GUI thread only.
class SubtitleEditorPanelProxy {
public:
    static SubtitleEditorPanelProxy& GetInstance();

    // Null while no QApplication runs.
    std::shared_ptr<Subtitles::Details::EditingPanel> GetEditingPanel();
    // The item the editor edits from now on; null: none.
    void SetItem(const std::shared_ptr<DataItem>& item);
    // Writes the editor's subtitle settings into the item (the mixer on the video stream, under
    // the empty owner id, the added files and the kept streams).
    void ApplyEffect();
    // Drops the editor's own choice and the item's subtitle settings.
    void ResetEffect();
    // The editor shows what the item holds.
    void Refresh();

private:
    SubtitleEditorPanelProxy() = default;

    std::shared_ptr<Subtitles::Details::EditingPanel> m_panel;
    // Gone when Qt deleted the panel with a page it was left in.
    QPointer<QObject> m_alive;
};

} // namespace Details
} // namespace Editor
} // namespace Ostrel
} // namespace Zelmar
