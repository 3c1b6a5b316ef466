/*
 * Keeps an item's video and audio edit streams beside one list of item-wide settings, in which a
 * class id occurs at most once because setting an object replaces the stored one of its class. One
 * mutex guards the three lists, and it is not recursive, so comparison goes through the locking
 * getters without holding it. Copying and applying settings work on deep clones, while the getters
 * hand out the stored objects themselves.
 */
#include "media/ProcessingSettings/ModelItemWithStreams.h"

#include "media/ProcessingSettings/SettingsFilterCutController.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

namespace {

bool IsDisabledCutFilter(const std::shared_ptr<Settings>& settings)
{
    const auto* cut = dynamic_cast<const SettingsFilterCutController*>(settings.get());
    return cut && !cut->IsEnabled();
}

// Takes the list by value, so the erase works on the caller's copy and the item keeps its disabled
// cut filter for later edits.
std::vector<std::shared_ptr<Settings>> WithoutDisabledCutFilter(std::vector<std::shared_ptr<Settings>> settings)
{
    settings.erase(std::remove_if(settings.begin(), settings.end(), IsDisabledCutFilter), settings.end());
    return settings;
}

} // namespace

// The pointers must not be null, since cloning and comparing dereference them unchecked.
void ModelItemWithStreams::SetStreams(int kind, std::vector<SettingsEditStreamPtr> streams)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (kind == SettingsEditStream::KIND_VIDEO) {
        m_videoStreams = std::move(streams);
    } else if (kind == SettingsEditStream::KIND_AUDIO) {
        m_audioStreams = std::move(streams);
    }
}

std::vector<SettingsEditStreamPtr> ModelItemWithStreams::GetStreams(int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (kind == SettingsEditStream::KIND_VIDEO) {
        return m_videoStreams;
    }
    if (kind == SettingsEditStream::KIND_AUDIO) {
        return m_audioStreams;
    }
    return {};
}

std::shared_ptr<Settings> ModelItemWithStreams::GetSettings(const std::string& classId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& settings : m_settings) {
        if (settings->GetClassId() == classId) {
            return settings;
        }
    }
    // This const getter may grow the list, which is why m_settings is mutable; search and
    // insertion share one lock, so two threads cannot both add a cut filter.
    if (classId == SettingsFilterCutController::CLASS_ID) {
        m_settings.push_back(std::make_shared<SettingsFilterCutController>());
        return m_settings.back();
    }
    return nullptr;
}

void ModelItemWithStreams::SetSettings(const std::shared_ptr<Settings>& settings)
{
    if (!settings) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& stored : m_settings) {
        if (stored->GetClassId() == settings->GetClassId()) {
            stored = settings;
            return;
        }
    }
    m_settings.push_back(settings);
}

void ModelItemWithStreams::RemoveSettings(const std::string& classId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.erase(std::remove_if(m_settings.begin(), m_settings.end(),
                         [&](const std::shared_ptr<Settings>& settings) { return settings->GetClassId() == classId; }),
        m_settings.end());
}

std::vector<std::shared_ptr<Settings>> ModelItemWithStreams::GetAllSettings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return WithoutDisabledCutFilter(m_settings);
}

boost::intrusive_ptr<ModelItemWithStreams> ModelItemWithStreams::Clone() const
{
    boost::intrusive_ptr<ModelItemWithStreams> copy(new ModelItemWithStreams);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stream mutexes are taken while the item's mutex is held, so code holding a stream's mutex
    // must not call back into the item.
    for (const auto& stream : m_videoStreams) {
        copy->m_videoStreams.push_back(stream->Clone());
    }
    for (const auto& stream : m_audioStreams) {
        copy->m_audioStreams.push_back(stream->Clone());
    }
    for (const auto& settings : m_settings) {
        copy->m_settings.push_back(settings->Clone());
    }
    return copy;
}

bool ModelItemWithStreams::IsEqual(const ModelItemWithStreams& other) const
{
    if (this == &other) {
        return true;
    }
    const auto sameStreams = [](const std::vector<SettingsEditStreamPtr>& a, const std::vector<SettingsEditStreamPtr>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
            [](const SettingsEditStreamPtr& x, const SettingsEditStreamPtr& y) { return x->IsEqual(*y); });
    };
    if (!sameStreams(GetStreams(SettingsEditStream::KIND_VIDEO), other.GetStreams(SettingsEditStream::KIND_VIDEO))
        || !sameStreams(GetStreams(SettingsEditStream::KIND_AUDIO), other.GetStreams(SettingsEditStream::KIND_AUDIO))) {
        return false;
    }
    // Disabled cut filters are already gone here: an item with only such a filter and an item with
    // no settings both give size 0 and compare equal.
    const auto mine = GetAllSettings();
    const auto theirs = other.GetAllSettings();
    if (mine.size() != theirs.size()) {
        return false;
    }
    // With equal sizes and unique class ids, looking up each of mine in theirs is enough; no
    // reverse pass is needed.
    for (const auto& settings : mine) {
        const auto match = std::find_if(theirs.begin(), theirs.end(),
            [&](const std::shared_ptr<Settings>& candidate) { return candidate->GetClassId() == settings->GetClassId(); });
        if (match == theirs.end() || !settings->IsEqual(**match)) {
            return false;
        }
    }
    return true;
}

void ModelItemWithStreams::ApplySettingsFrom(const ModelItemWithStreams& other)
{
    if (this == &other) {
        return;
    }
    // The clone is finished before this item is locked, so two items applying each other's
    // settings never hold both item mutexes at once. It also means the objects taken over below
    // are not shared with other.
    const boost::intrusive_ptr<ModelItemWithStreams> copy = other.Clone();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto take = [](std::vector<SettingsEditStreamPtr>& mine, const std::vector<SettingsEditStreamPtr>& theirs) {
        // Streams are refilled in place, so holders of their pointers see the new settings. With
        // two streams here and one in other, the second ends up empty; surplus streams of other
        // are ignored. Exclusion lists stay as they were.
        for (size_t index = 0; index < mine.size(); ++index) {
            mine[index]->ClearSettings();
            if (index < theirs.size()) {
                for (const auto& entry : theirs[index]->GetAllSettings()) {
                    mine[index]->SetSettings(entry.settings, entry.ownerId);
                }
            }
        }
    };
    take(m_videoStreams, copy->m_videoStreams);
    take(m_audioStreams, copy->m_audioStreams);
    m_settings = copy->m_settings;
}

} // namespace Proc
} // namespace Zelmar
