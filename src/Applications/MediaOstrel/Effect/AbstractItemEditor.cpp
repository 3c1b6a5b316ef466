/*
 * Tracks an item for a tool panel in two ways: by id, looked up in the source at each use, and as
 * a shared pointer held from SetEditorActive to ReleaseItem. Resets act on the held item, while
 * the applied checks look the item up afresh. The source and the id must therefore be set before
 * the panel is activated, or it opens on no item or on the wrong one.
 */
#include "Effect/AbstractItemEditor.h"

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSource.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <algorithm>

namespace Zelmar::Ostrel {

AbstractItemEditor::AbstractItemEditor(QWidget* parent)
    : QWidget(parent)
{
}

AbstractItemEditor::~AbstractItemEditor() = default;

std::shared_ptr<DataItem> AbstractItemEditor::CurrentSourceItem() const
{
    return m_itemSource ? m_itemSource->GetItem(m_currentItemId) : nullptr;
}

void AbstractItemEditor::SetCurrentItem(std::uint32_t itemId)
{
    m_currentItemId = itemId;
    // The flag is a snapshot taken here; later changes to the streams do not move it.
    // IsAppliedToCurrentItem recomputes the answer instead.
    m_applied = HasEffectSettings(*this, CurrentSourceItem(), m_settingsClasses);
}

void AbstractItemEditor::SetEditorActive()
{
    // Taken before ResetControls, so that a derived panel's override already sees the new item
    // through GetEditedItem.
    m_editedItem = CurrentSourceItem();
    ResetControls();
    emit ChangeApplyState(false);
}

void AbstractItemEditor::ReleaseItem()
{
    m_editedItem.reset();
}

bool AbstractItemEditor::HasItem() const
{
    return m_editedItem != nullptr;
}

bool AbstractItemEditor::IsApplied() const
{
    return m_applied;
}

void AbstractItemEditor::ResetEffect(const std::string& ownerId)
{
    if (m_editedItem) {
        std::vector<Proc::SettingsEditStreamPtr> streams = m_editedItem->GetVideoStreams();
        const std::vector<Proc::SettingsEditStreamPtr> audio = m_editedItem->GetAudioStreams();
        streams.insert(streams.end(), audio.begin(), audio.end());
        for (const Proc::SettingsEditStreamPtr& stream : streams) {
            for (const std::string& classId : m_settingsClasses) {
                // The owner comes from the caller, not from GetEffectId, so settings of the same
                // class under another owner stay.
                stream->RemoveSettings(classId, ownerId);
            }
        }
    }
    // Runs without a held item too, so the flag and the listeners still settle on "not applied".
    m_applied = false;
    emit ChangeResetState(false);
    emit ChangeAppliedState(false);
}

void AbstractItemEditor::Apply()
{
    m_applied = true;
    emit ChangeAppliedState(true);
}

bool AbstractItemEditor::IsDefaultState() const
{
    return false;
}

std::string AbstractItemEditor::GetEffectId() const
{
    return std::string();
}

bool AbstractItemEditor::HasEffectSettings(
    const AbstractItemEditor& panel, const std::shared_ptr<DataItem>& item, const std::vector<std::string>& classes)
{
    if (!item) {
        return false;
    }
    std::vector<Proc::SettingsEditStreamPtr> streams = item->GetVideoStreams();
    const std::vector<Proc::SettingsEditStreamPtr> audio = item->GetAudioStreams();
    streams.insert(streams.end(), audio.begin(), audio.end());
    const std::string owner = panel.GetEffectId();
    const auto cutApplied = [&item] {
        const std::vector<Entities::CutInterval> intervals = item->GetCutIntervals();
        // One deleted segment is enough: kept, deleted, kept gives true, while all kept or an
        // empty list gives false.
        return std::any_of(intervals.begin(), intervals.end(), [](const Entities::CutInterval& i) { return i.deleted; });
    };
    // The cut filter is the item's, not a stream's: an item without streams (an unknown file) may
    // still be cut.
    if (streams.empty()) {
        return std::find(classes.begin(), classes.end(), Proc::SettingsFilterCutController::CLASS_ID) != classes.end()
            && cutApplied();
    }
    for (const Proc::SettingsEditStreamPtr& stream : streams) {
        for (const std::string& classId : classes) {
            // Neither the stream nor the owner matters for this class, so even a null stream
            // reaches the item's own segments.
            if (classId == Proc::SettingsFilterCutController::CLASS_ID) {
                if (cutApplied()) {
                    return true;
                }
            } else if (stream && stream->GetSettings(classId, owner)) {
                return true;
            }
        }
    }
    return false;
}

bool AbstractItemEditor::IsAppliedToCurrentItem() const
{
    return HasEffectSettings(*this, CurrentSourceItem(), m_settingsClasses);
}

} // namespace Zelmar::Ostrel
