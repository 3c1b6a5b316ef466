/*
 * Edits the cut filter kept in the item's model settings and stacks up its earlier states.
 * AddInterval pushes a copy of the filter before changing it, Undo pops the newest copy and puts
 * it back, and Reset removes the filter and empties the stack.
 */
#include "Player/TrimController.h"

#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"

#include <limits>

namespace Zelmar {

namespace {

constexpr avTime Unset = std::numeric_limits<avTime>::min();
// 30 days, the range a new cut filter keeps.
constexpr avTime WholeRangeEnd = 2592000000000;

} // namespace

// The pointer is borrowed from the item's settings: fetch it again after a call that replaces or
// removes the filter.
Proc::SettingsFilterCutController* TrimController::GetCutFilter() const
{
    if (!m_item) {
        return nullptr;
    }
    return dynamic_cast<Proc::SettingsFilterCutController*>(
        m_item->GetModelItemWithStreams()->GetSettings(Proc::SettingsFilterCutController::CLASS_ID).get());
}

bool TrimController::IsTrimEmpty() const
{
    const Proc::SettingsFilterCutController* filter = GetCutFilter();
    return !filter || !filter->IsEnabled();
}

void TrimController::AddInterval(avTime start, avTime end)
{
    if (!m_item) {
        return;
    }
    Proc::SettingsFilterCutController* filter = GetCutFilter();
    if (filter && filter->IsEnabled()) {
        // The filter is changed in place, so its copy has to be taken first.
        m_history.push_back(*filter);
        filter->AddInterval(start, end, Unset, true);
        return;
    }
    m_history.emplace_back();
    auto fresh = std::make_shared<Proc::SettingsFilterCutController>(0, WholeRangeEnd, Unset, false);
    fresh->AddInterval(start, end, Unset, true);
    m_item->GetModelItemWithStreams()->SetSettings(fresh);
}

void TrimController::Reset()
{
    if (m_item) {
        m_item->GetModelItemWithStreams()->RemoveSettings(Proc::SettingsFilterCutController::CLASS_ID);
    }
    m_history.clear();
}

void TrimController::Undo()
{
    if (!m_item || m_history.empty()) {
        return;
    }
    // After two AddInterval calls on an item without a filter, the history holds a default entry
    // and a filter with the first interval: one Undo restores that filter, the next removes it.
    const Proc::SettingsFilterCutController previous = m_history.back();
    m_history.pop_back();
    if (previous.IsEnabled()) {
        m_item->GetModelItemWithStreams()->SetSettings(std::make_shared<Proc::SettingsFilterCutController>(previous));
    } else {
        m_item->GetModelItemWithStreams()->RemoveSettings(Proc::SettingsFilterCutController::CLASS_ID);
    }
}

} // namespace Zelmar
