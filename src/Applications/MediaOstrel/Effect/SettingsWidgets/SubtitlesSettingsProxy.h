#pragma once

#include "Effect/AbstractItemEditor.h"

#include <cstdint>
#include <memory>

namespace Zelmar::Ostrel {

// The subtitles tool of the editor. The editing itself is the subtitle editor's (its one editing
// panel, borrowed into this page while an item is loaded): streams kept as tracks, added files
// with their encoding and shift, the subtitle burnt into the picture and its look. Every change
// the editor makes is written into the effect controller's working copy at once, so the preview
// shows it; Apply and Reset are the controller's. The tool is applied while the item holds any
// subtitle edit.
class SubtitlesSettingsProxy : public AbstractItemEditor {
    Q_OBJECT
public:
    explicit SubtitlesSettingsProxy(QWidget* parent = nullptr);
    ~SubtitlesSettingsProxy() override;

    void SetCurrentItem(std::uint32_t itemId) override;
    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override;

    // Another editor changed the subtitle settings of the item: the tool reports its state.
    // Ignored for any other item, or while no item is loaded.
    void RefreshSubtitleSettings(std::uint32_t itemId);

public slots:
    void Apply() override;

signals:
    // The subtitle settings of the item being edited changed; the argument is its uid.
    void currentSubtitlesChanged(uint32_t itemId);

private:
    void AttachEditingPanel();
    void OnSubtitlesEdited(std::uint32_t itemId);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel
