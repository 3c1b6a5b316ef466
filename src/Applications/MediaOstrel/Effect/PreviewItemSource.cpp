#include "Effect/PreviewItemSource.h"

#include "Effect/EffectController.h"

namespace Zelmar {

PreviewItemSource::PreviewItemSource(const IDataItemSource& list, EffectController* editor, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_editor(editor)
{
}

std::shared_ptr<DataItem> PreviewItemSource::GetItem(std::uint32_t uid) const
{
    // A copy only while its list item is still there: a removed file is not played on.
    std::shared_ptr<DataItem> listItem = m_list.GetItem(uid);
    if (listItem && m_editor) {
        if (std::shared_ptr<DataItem> copy = m_editor->GetItem(uid)) {
            return copy;
        }
    }
    return listItem;
}

} // namespace Zelmar
