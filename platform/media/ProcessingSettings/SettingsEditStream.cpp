/*
 * Stores a stream's settings as entries found by linear search on class id and owner id together,
 * and separately the classes to leave out per play mode. Each accessor locks the stream's mutex
 * for its own duration, and lists are returned as copies, so callers can iterate while others
 * edit. The settings objects inside those copies are still the stored ones. Two small bit tests
 * decide which play modes an exclusion list applies to and which lists an empty one removes.
 */
#include "media/ProcessingSettings/SettingsEditStream.h"

#include "base/RefCount/RefCountImpl.h"
#include "media/ProcessingApi/PlayMode.h"

#include <algorithm>

namespace Zelmar {
namespace Proc {

namespace {

// Both tests must hold: a shared view bit, and a player view if the list was stored for the
// player. Stored 1 reaches 17, since 1 & 17 & 3 is 1; stored 17 does not reach 1, because 1 lacks
// the player bit.
bool Reaches(int stored, int shown)
{
    return (stored & shown & PlayModeViewBits) != 0
        && ((stored & PlayModePlayer) == 0 || (shown & PlayModePlayer) != 0);
}

// Containment rather than overlap: clearing 1 spans 17, but not 3, whose view bit 2 lies outside.
// Clearing 17 does not span 1, because 1 lacks the player bit.
bool Spans(int cleared, int stored)
{
    return (stored & PlayModeViewBits & ~cleared) == 0
        && ((cleared & PlayModePlayer) == 0 || (stored & PlayModePlayer) != 0);
}

} // namespace

boost::intrusive_ptr<SettingsEditStream> SettingsEditStream::Create(int kind, int streamId)
{
    // The constructor is protected, so the object is built through RefCountImpl, which wraps the
    // class with its reference counting.
    return boost::intrusive_ptr<SettingsEditStream>(new RefCountImpl<SettingsEditStream>(kind, streamId));
}

SettingsEditStream::SettingsEditStream(int kind, int streamId)
    : m_kind(kind)
    , m_streamId(streamId)
{
}

void SettingsEditStream::SetSettings(const std::shared_ptr<Settings>& settings, const std::string& ownerId)
{
    if (!settings) {
        return;
    }
    const std::string& classId = settings->GetClassId();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Entry& entry : m_entries) {
        // Both ids must match, so two owners can each keep an object of the same class on one
        // stream.
        if (entry.classId == classId && entry.ownerId == ownerId) {
            entry.settings = settings;
            return;
        }
    }
    m_entries.push_back(Entry { classId, ownerId, settings });
}

std::shared_ptr<Settings> SettingsEditStream::GetSettings(const std::string& classId, const std::string& ownerId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& entry : m_entries) {
        if (entry.classId == classId && entry.ownerId == ownerId) {
            return entry.settings;
        }
    }
    return nullptr;
}

void SettingsEditStream::RemoveSettings(const std::string& classId, const std::string& ownerId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& entry) { return entry.classId == classId && entry.ownerId == ownerId; }),
        m_entries.end());
}

void SettingsEditStream::RemoveAllSettingsOfClass(const std::string& classId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& entry) { return entry.classId == classId; }),
        m_entries.end());
}

void SettingsEditStream::ClearSettings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

std::vector<SettingsEditStream::Entry> SettingsEditStream::GetAllSettings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

std::vector<std::string> SettingsEditStream::GetSettingsClassIds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> ids;
    for (const Entry& entry : m_entries) {
        // One class may be stored under several owners; its id is reported once, at its first
        // position.
        if (std::find(ids.begin(), ids.end(), entry.classId) == ids.end()) {
            ids.push_back(entry.classId);
        }
    }
    return ids;
}

bool SettingsEditStream::IsEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.empty();
}

void SettingsEditStream::SetExcludedSettings(int playMode, const std::vector<std::string>& classIds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!classIds.empty()) {
        // Lists are keyed by the exact mode, so those for 1 and 3 exist side by side, and setting
        // one leaves the other alone.
        m_excluded[playMode] = classIds;
        return;
    }
    for (auto it = m_excluded.begin(); it != m_excluded.end();) {
        // Erasing invalidates the iterator, so the loop continues from the one erase returns.
        // After clearing 1, a list stored for 3 remains and still applies in view 1.
        it = Spans(playMode, it->first) ? m_excluded.erase(it) : std::next(it);
    }
}

std::vector<std::string> SettingsEditStream::GetExcludedSettings(int playMode) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> classes;
    for (const auto& [mode, list] : m_excluded) {
        if (!Reaches(mode, playMode)) {
            continue;
        }
        for (const std::string& classId : list) {
            if (std::find(classes.begin(), classes.end(), classId) == classes.end()) {
                classes.push_back(classId);
            }
        }
    }
    return classes;
}

boost::intrusive_ptr<SettingsEditStream> SettingsEditStream::Clone() const
{
    boost::intrusive_ptr<SettingsEditStream> copy = Create(m_kind, m_streamId);
    std::lock_guard<std::mutex> lock(m_mutex);
    copy->m_entries.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        // Copying the pointer instead would let an edit on the clone change this stream.
        copy->m_entries.push_back(Entry { entry.classId, entry.ownerId, entry.settings->Clone() });
    }
    copy->m_excluded = m_excluded;
    return copy;
}

// Equal when both hold equal objects under the same keys, whatever the order they were set in.
bool SettingsEditStream::IsEqual(const SettingsEditStream& other) const
{
    if (this == &other) {
        return true;
    }
    // Each call locks only its own stream, so two threads comparing the same pair in opposite
    // order cannot deadlock. The exclusion lists play no part in the result.
    const std::vector<Entry> mine = GetAllSettings();
    const std::vector<Entry> theirs = other.GetAllSettings();
    if (m_kind != other.m_kind || m_streamId != other.m_streamId || mine.size() != theirs.size()) {
        return false;
    }
    // Keys are unique and the sizes match, so a one-way lookup suffices.
    for (const Entry& entry : mine) {
        const auto match = std::find_if(theirs.begin(), theirs.end(), [&](const Entry& candidate) {
            return candidate.classId == entry.classId && candidate.ownerId == entry.ownerId;
        });
        if (match == theirs.end() || !entry.settings->IsEqual(*match->settings)) {
            return false;
        }
    }
    return true;
}

} // namespace Proc
} // namespace Zelmar
