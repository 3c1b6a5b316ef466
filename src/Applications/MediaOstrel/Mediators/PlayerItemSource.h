#pragma once

#include "media/OstrelCore/IDataItemSourceChangeable.h"

#include <QPointer>

namespace Zelmar {

class EffectController;
class PlayerWidget;

// The list's items for the player, except that the editor window plays the effect controller's
// working copy of the file it edits: the preview shows a tool's change before it is applied.
class PlayerItemSource : public IDataItemSourceChangeable {
public:
    PlayerItemSource(IDataItemSourceChangeable& list, const EffectController& editor, const PlayerWidget* window);

    std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const override;
    void NotifyItemChanged(std::uint32_t uid) override { m_list.NotifyItemChanged(uid); }

private:
    IDataItemSourceChangeable& m_list;
    const EffectController& m_editor;
    QPointer<const PlayerWidget> m_window;
};

} // namespace Zelmar
