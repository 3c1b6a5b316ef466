/*
 * Collects what the user does in the main window and sends it as one event when SendAndReset is
 * called. The counting methods only change fields; TakeProperties turns them into text and clears
 * them, and the filler carries the result to the tracker. A new field needs a place in HasRecords,
 * TakeProperties and Clear, or it would fail to trigger an event, be left out of it, or survive
 * into the next period.
 */
#include "Statistics/MainWindowStatistics.h"

#include "Constants/StatisticsNames.h"

#include "stats/GeneralStats/GeneralZelmarTracker.h"

namespace Zelmar::Ostrel {

namespace N = StatisticsNames;

namespace {

// Indexed by the bit number in m_presetTabs, so the order is fixed; pointers avoid copying strings
// that may not be initialised yet at program start.
const std::string* const PresetTabNames[] = { &N::POPULAR_TAB_CLICKED, &N::DEVICES_TAB_CLICKED,
    &N::VIDEO_TAB_CLICKED, &N::AUDIO_TAB_CLICKED, &N::IMAGES_TAB_CLICKED, &N::CUSTOM_TAB_CLICKED };
constexpr unsigned PresetTabCount = sizeof(PresetTabNames) / sizeof(PresetTabNames[0]);
constexpr std::size_t MaxRecorded = 10;

void Record(std::map<std::string, std::string>& entries, const std::string& prefix, const std::string& value)
{
    // Keys are numbered by arrival: with two entries present the next gets number 3. A repeated
    // value takes a new number, and from the eleventh on values are dropped.
    if (entries.size() < MaxRecorded) {
        entries[prefix + std::to_string(entries.size() + 1)] = value;
    }
}

// Characters, not bytes: the text is UTF-8.
std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    for (const unsigned char byte : text) {
        // UTF-8 continuation bytes look like 10xxxxxx and are not counted, so a letter coded as C3
        // A9 adds 1, not 2.
        if ((byte & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace

void MainWindowStatisticsFiller::appendParams(std::map<std::string, std::string>& params)
{
    // insert leaves keys already in params as they are.
    params.insert(m_params.begin(), m_params.end());
}

MainWindowStatistics& MainWindowStatistics::GetInstance()
{
    static MainWindowStatistics instance;
    return instance;
}

void MainWindowStatistics::CountFilesRemoved()
{
    ++m_filesRemoved;
}

void MainWindowStatistics::SetFileRemovalOption(int way)
{
    // The first way used in a period wins, and the range check matters because TakeProperties uses
    // the value as an array index.
    if (m_removalWay == RemovalWayNone && way >= RemoveByHotkey && way <= RemoveAllFromContextMenu) {
        m_removalWay = way;
    }
}

void MainWindowStatistics::CountSelectAllChecked()
{
    ++m_selectAllChecked;
}

void MainWindowStatistics::CountSelectAllUnchecked()
{
    ++m_selectAllUnchecked;
}

void MainWindowStatistics::SetPresetTabClicked(unsigned tab)
{
    if (tab < PresetTabCount) {
        m_presetTabs |= 1u << tab;
    }
}

void MainWindowStatistics::AddChangedPreset(const std::string& presetId)
{
    Record(m_changedPresets, N::PRESET_CHANGED_PREFIX, presetId);
}

void MainWindowStatistics::AddClickedPresetGroup(const std::string& groupId)
{
    Record(m_clickedGroups, N::PRESET_GROUP_CLICKED_PREFIX, groupId);
}

void MainWindowStatistics::SetSearchedPreset(const std::string& text)
{
    // Only the first non-empty text counts until Clear, and just its length is kept, not what was
    // typed.
    if (!m_searched && !text.empty()) {
        m_searched = true;
        m_searchedLength = CharacterCount(text);
    }
}

bool MainWindowStatistics::HasRecords() const
{
    return m_addMedia || m_settings || m_flags != 0 || m_presetTabs != 0 || m_selectAllChecked > 0
        || m_selectAllUnchecked > 0 || m_filesRemoved > 0 || m_removalWay != RemovalWayNone
        || !m_changedPresets.empty() || !m_clickedGroups.empty() || m_searched;
}

std::map<std::string, std::string> MainWindowStatistics::TakeProperties()
{
    // Entry n names bit n of m_flags. The array is sized by FlagCount, so a flag added without a
    // name here would leave a null pointer to be dereferenced.
    static const std::string* const flagNames[FlagCount] = { &N::ADD_VIDEO_CLICKED, &N::ADD_AUDIO_CLICKED,
        &N::ADD_IMAGES_CLICKED, &N::ADD_FOLDER_CLICKED, &N::ADD_DVD_CLICKED, &N::ADD_FILES_DRAG_N_DROP,
        &N::ADD_FILES_PLUS_CLICKED, &N::SETTINGS_PREFERENCES, &N::SETTINGS_USER_MANUAL, &N::SETTINGS_LEAVE_FEEDBACK };
    static const std::string* const removalNames[] = { &N::REMOVE_BY_HOTKEY, &N::REMOVE_BY_CLOSE_BUTTON,
        &N::REMOVE_SELECTED, &N::REMOVE_FROM_CONTEXT_MENU, &N::REMOVE_ALL_FROM_CONTEXT_MENU };

    std::map<std::string, std::string> properties;
    properties[N::ADD_MEDIA_CLICKED] = m_addMedia ? N::YES : N::NO;
    properties[N::SETTINGS_CLICKED] = m_settings ? N::YES : N::NO;
    for (unsigned flag = 0; flag < FlagCount; ++flag) {
        if (m_flags & (1u << flag)) {
            properties[*flagNames[flag]] = N::YES;
        }
    }
    for (unsigned tab = 0; tab < PresetTabCount; ++tab) {
        if (m_presetTabs & (1u << tab)) {
            properties[*PresetTabNames[tab]] = N::YES;
        }
    }
    if (m_filesRemoved > 0) {
        properties[N::FILES_REMOVED] = std::to_string(m_filesRemoved);
    }
    if (m_removalWay != RemovalWayNone) {
        properties[N::FILE_REMOVAL_OPTION] = *removalNames[m_removalWay];
    }
    properties[N::SELECT_ALL_FILES_CHECKED] = std::to_string(m_selectAllChecked);
    properties[N::SELECT_ALL_FILES_UNCHECKED] = std::to_string(m_selectAllUnchecked);
    properties.insert(m_changedPresets.begin(), m_changedPresets.end());
    properties.insert(m_clickedGroups.begin(), m_clickedGroups.end());
    if (m_searched) {
        properties[N::PRESET_SEARCHED] = std::to_string(m_searchedLength);
    }
    Clear();
    return properties;
}

void MainWindowStatistics::Clear()
{
    m_addMedia = m_settings = false;
    m_flags = m_presetTabs = 0;
    m_selectAllChecked = m_selectAllUnchecked = m_filesRemoved = 0;
    m_changedPresets.clear();
    m_clickedGroups.clear();
    m_searched = false;
    m_searchedLength = 0;
    m_removalWay = RemovalWayNone;
}

void MainWindowStatistics::SendAndReset()
{
    // Asked first, because TakeProperties clears the records.
    const bool recorded = HasRecords();
    m_filler->SetParams(TakeProperties());
    if (m_tracker && recorded) {
        // Registered once for each tracker, at its first event.
        if (!m_fillerRegistered) {
            m_tracker->RegisterFiller(N::MAIN_WINDOW, m_filler, Tracking::FillerKeyExact);
            m_fillerRegistered = true;
        }
        m_tracker->TrackEvent(N::MAIN_WINDOW, {});
    }
    // Emptied so that the filler can't hand out the same values again.
    m_filler->SetParams({});
}

void MainWindowStatistics::SetTracker(std::shared_ptr<Tracking::GeneralZelmarTracker> tracker)
{
    if (tracker != m_tracker) {
        m_tracker = std::move(tracker);
        // A different tracker needs the filler registered anew; setting the same one again keeps
        // the registration.
        m_fillerRegistered = false;
    }
}

void MainWindowStatistics::ResetTracker()
{
    SetTracker(nullptr);
}

} // namespace Zelmar::Ostrel
