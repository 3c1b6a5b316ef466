#pragma once

#include "media/OstrelCore/IDataItemSourceChangeable.h"

#include <functional>
#include <memory>

namespace Zelmar {

// The items as the preview shows them: the editor's working copy of the file being edited,
// so that an edit shows before it is applied, and the list's item for every other file.
class EditedItemSource : public IDataItemSourceChangeable {
public:
    using EditedItem = std::function<std::shared_ptr<DataItem>(std::uint32_t uid)>;

    EditedItemSource(IDataItemSourceChangeable& list, EditedItem edited)
        : m_list(list)
        , m_edited(std::move(edited))
    {
    }

    std::shared_ptr<DataItem> GetItem(std::uint32_t uid) const override
    {
        std::shared_ptr<DataItem> item = m_edited ? m_edited(uid) : nullptr;
        return item ? item : m_list.GetItem(uid);
    }
    void NotifyItemChanged(std::uint32_t uid) override { m_list.NotifyItemChanged(uid); }

private:
    IDataItemSourceChangeable& m_list;
    EditedItem m_edited;
};

} // namespace Zelmar
