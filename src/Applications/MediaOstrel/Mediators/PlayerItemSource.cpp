#include "Mediators/PlayerItemSource.h"

#include "Effect/EffectController.h"
#include "Player/PlayerWidget.h"

namespace Zelmar {

PlayerItemSource::PlayerItemSource(
    IDataItemSourceChangeable& list, const EffectController& editor, const PlayerWidget* window)
    : m_list(list)
    , m_editor(editor)
    , m_window(window)
{
}

std::shared_ptr<DataItem> PlayerItemSource::GetItem(std::uint32_t uid) const
{
    // A file gone from the list is gone for the player too, whatever copy the editor still holds.
    std::shared_ptr<DataItem> listed = m_list.GetItem(uid);
    if (listed && m_window && m_window->GetState() == PlayerStateEditor) {
        if (std::shared_ptr<DataItem> copy = m_editor.GetItem(uid)) {
            return copy;
        }
    }
    return listed;
}

} // namespace Zelmar
