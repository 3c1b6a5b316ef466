/*
 * Keeps the list of files to convert, the optional joined item and the run's status flags, and
 * tells registered handlers of changes. Changes to the list are made under the recursive m_mutex
 * and published as a new snapshot through PublishLocked; events are posted under the same lock,
 * and Deliver is called after unlocking. Lookups and counts read the snapshot and so do not wait
 * for a change in progress, while the status, the lossless switch and the queue are read under
 * m_mutex. New items go to the analysis queue, and their results come in through OnItemAnalysed.
 */
#include "media/OstrelCore/TranscoderModel.h"

#include "media/ProcessingSettings/SettingsEditStream.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>

namespace Zelmar {

namespace {

using Event = TranscoderModelEventNotifier::Event;

} // namespace

// There is an empty listing from the start, so that Published never returns null.
TranscoderModel::TranscoderModel()
    : m_published(std::make_shared<Listing>())
{
}

TranscoderModel::~TranscoderModel()
{
    // The queue is detached without m_mutex held: OnItemAnalysed and OnAnalysisStateChanged take
    // that lock, and waiting for either while holding it would deadlock.
    boost::intrusive_ptr<MediaInfoExtractorQueue> queue;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        queue.swap(m_queue);
    }
    if (queue) {
        queue->Detach();
    }
}

void TranscoderModel::RegisterEventHandler(ITranscoderModelEvent* handler)
{
    m_notifier.Register(handler);
}

void TranscoderModel::UnregisterEventHandler(ITranscoderModelEvent* handler)
{
    m_notifier.Unregister(handler);
}

void TranscoderModel::Post(Event event)
{
    m_notifier.Post(std::move(event));
}

void TranscoderModel::Deliver()
{
    m_notifier.Deliver();
}

// The caller's snapshot stays as it is when the list changes, and keeps removed items alive while
// it is held. The items themselves are shared, so their status can still change.
std::shared_ptr<const TranscoderModel::Listing> TranscoderModel::Published() const
{
    std::lock_guard<std::mutex> lock(m_publishedMutex);
    return m_published;
}

// Needs m_mutex, and has to follow every change of m_items or m_joinedItem, or the getters go on
// reporting the old list. The new listing is built before m_publishedMutex is taken, so readers
// wait only for a pointer swap. For the uids 4, 7, 9 the positions are 0, 1, 2.
void TranscoderModel::PublishLocked()
{
    auto listing = std::make_shared<Listing>();
    listing->items = m_items;
    listing->joined = m_joinedItem;
    listing->positions.reserve(m_items.size());
    for (std::size_t position = 0; position < m_items.size(); ++position) {
        listing->positions.emplace(m_items[position]->GetUid(), position);
    }
    std::shared_ptr<const Listing> previous;
    {
        std::lock_guard<std::mutex> lock(m_publishedMutex);
        previous = std::move(m_published);
        m_published = std::move(listing);
    }
    // The old listing may hold the last reference to a removed item: it goes here, outside the
    // small lock.
}

DataItemPtr TranscoderModel::FindLocked(std::uint32_t uid) const
{
    // The last listing published holds the places; only this lock's holder replaces it, so it
    // is read here without its own lock. Between a change of the list and its publication the
    // place may be stale: it is checked, and the list walked when it does not match.
    const Listing& listing = *m_published;
    const auto place = listing.positions.find(uid);
    // If the first of three items was just erased, the last one's old place 2 is no longer below
    // the size 2, and the search falls through to the walk.
    if (place != listing.positions.end() && place->second < m_items.size()
        && m_items[place->second]->GetUid() == uid) {
        return m_items[place->second];
    }
    const auto found
        = std::find_if(m_items.begin(), m_items.end(), [&](const DataItemPtr& item) { return item->GetUid() == uid; });
    return found == m_items.end() ? nullptr : *found;
}

// Does not publish, post or start the analysis: the caller does that, once for a whole batch. The
// uid comes from a counter that is only raised here, so a removed item's uid is not given out
// again.
DataItemPtr TranscoderModel::MakeItemLocked(
    const ioPath& path, const Conf::IPresetPtr& preset, const std::set<std::string>* names)
{
    DataItemPtr item(new DataItem(m_nextUid++, path, preset));
    m_items.push_back(item);
    UpdateDestinationLocked(item, names);
    return item;
}

void TranscoderModel::AnalyseLocked(const DataItemPtr& item)
{
    // Without a queue nothing is started; SetMediaInfoExtractionQueue hands over the items still
    // analysing when one is set.
    if (m_queue) {
        m_queue->Add(item);
    }
}

std::uint32_t TranscoderModel::AddItem(const ioPath& path, const Conf::IPresetPtr& preset)
{
    std::uint32_t uid = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const DataItemPtr item = MakeItemLocked(path, preset);
        uid = item->GetUid();
        // Published before the event is posted, so a handler told of the uid can find it with
        // GetItem.
        PublishLocked();
        Post([uid](ITranscoderModelEvent* handler) { handler->OnItemAdded(uid); });
        // Queued after OnItemAdded is posted and with m_mutex held, so the OnItemChanged for its
        // result is posted later than that event.
        AnalyseLocked(item);
        PostStatusLocked();
    }
    Deliver();
    return uid;
}

// Empty paths are skipped, so the result can be shorter than paths and its positions need not
// match. One OnItemsAdded covers the whole addition.
std::vector<std::uint32_t> TranscoderModel::AddListItems(
    const std::vector<ioPath>& paths, const Conf::IPresetPtr& preset, const std::string& /*commonFolder*/)
{
    std::vector<std::uint32_t> uids;
    if (paths.empty()) {
        return uids;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        std::vector<DataItemPtr> added;
        // Gathered once for the whole addition: a thousand files otherwise cost a million look-ups
        // on the GUI thread.
        std::set<std::string> names = DestinationNamesLocked(0);
        for (const ioPath& path : paths) {
            if (path.empty()) {
                continue;
            }
            added.push_back(MakeItemLocked(path, preset, &names));
            uids.push_back(added.back()->GetUid());
            // Two files of one addition may lead to the same name; the next destination is worked
            // out with this one already in the set.
            names.insert(added.back()->GetDestinationPath().string());
        }
        if (uids.empty()) {
            return uids;
        }
        PublishLocked();
        const std::vector<unsigned int> eventUids(uids.begin(), uids.end());
        Post([eventUids](ITranscoderModelEvent* handler) { handler->OnItemsAdded(eventUids); });
        for (const DataItemPtr& item : added) {
            AnalyseLocked(item);
        }
        PostStatusLocked();
    }
    Deliver();
    return uids;
}

// With a queue the disc is handed to it; without one it is read on the calling thread and its
// titles are added before the call returns. In that second case a disc that cannot be opened is
// reported through onFailure, if one is given.
void TranscoderModel::AddDVD(const ioPath& folder, const Conf::IPresetPtr& preset, const DvdOpenCallback& onFailure)
{
    boost::intrusive_ptr<MediaInfoExtractorQueue> queue = GetMediaInfoExtractionQueue();
    if (queue) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            queue->AddDVD(folder, preset, onFailure);
            PostStatusLocked();
        }
        Deliver();
        return;
    }
    std::unique_ptr<DvdReader> reader;
    try {
        reader = std::make_unique<DvdReader>(folder);
    } catch (const std::exception& e) {
        LOG(WARNING) << "Cannot open DVD: " << e.what();
    }
    if (!reader) {
        if (onFailure) {
            onFailure(folder, Proc::CANT_OPEN_FILE);
        }
        return;
    }
    AddDvdTitles(folder, preset, reader->GetVolumeName(), reader->GetTitles());
}

// Each title becomes an item of its own with the same folder as its path. For the volume FILM,
// title 3 is named "FILM Title 3".
void TranscoderModel::AddDvdTitles(const ioPath& folder, const Conf::IPresetPtr& preset, const std::string& volumeName,
    const std::vector<DvdReader::Title>& titles)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        std::vector<unsigned int> uids;
        std::vector<DataItemPtr> added;
        for (const DvdReader::Title& title : titles) {
            // MakeItemLocked is not used, because it works out the destination at once, and here
            // the title has to be set before that.
            DataItemPtr item(new DataItem(m_nextUid++, folder, preset));
            item->SetDVDTitle(title.number, volumeName + " Title " + std::to_string(title.number));
            m_items.push_back(item);
            UpdateDestinationLocked(item);
            added.push_back(item);
            uids.push_back(item->GetUid());
        }
        PublishLocked();
        if (!uids.empty()) {
            Post([uids](ITranscoderModelEvent* handler) { handler->OnItemsAdded(uids); });
        }
        for (const DataItemPtr& item : added) {
            AnalyseLocked(item);
        }
        PostStatusLocked();
    }
    Deliver();
}

void TranscoderModel::RemoveItem(std::uint32_t uid)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The joined item is not in m_items, so its uid counts as unknown here and the call does
        // nothing.
        const auto found = std::find_if(
            m_items.begin(), m_items.end(), [&](const DataItemPtr& item) { return item->GetUid() == uid; });
        if (found == m_items.end()) {
            return;
        }
        Post([uid](ITranscoderModelEvent* handler) { handler->OnItemRemoved(uid); });
        m_items.erase(found);
        PublishLocked();
        PostStatusLocked();
    }
    Deliver();
}

// There is one OnItemRemoved for each item but a single publication, so readers see either the
// full list or the empty one.
void TranscoderModel::RemoveAllItems()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const DataItemPtr& item : m_items) {
            const std::uint32_t uid = item->GetUid();
            Post([uid](ITranscoderModelEvent* handler) { handler->OnItemRemoved(uid); });
        }
        m_items.clear();
        PublishLocked();
        PostStatusLocked();
    }
    Deliver();
}

// Unknown uids are skipped, and a uid given twice yields two copies. The copies go to the end of
// the list in the order asked for.
std::vector<std::uint32_t> TranscoderModel::DuplicateItems(const std::vector<std::uint32_t>& uids)
{
    std::vector<std::uint32_t> copies;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const std::uint32_t uid : uids) {
            const DataItemPtr original = FindLocked(uid);
            if (!original) {
                continue;
            }
            DataItemPtr copy = original->Clone(true);
            // The copy needs a uid of its own, because the listing's positions are keyed by uid.
            copy->SetUid(m_nextUid++);
            // Cleared before a destination is worked out anew, so that the copy does not keep the
            // original's output path.
            copy->SetDestination(ioPath(), std::string());
            m_items.push_back(copy);
            UpdateDestinationLocked(copy);
            const std::uint32_t copyUid = copy->GetUid();
            copies.push_back(copyUid);
            Post([copyUid](ITranscoderModelEvent* handler) { handler->OnItemAdded(copyUid); });
            if (copy->GetStatus() == DataItemStatusAnalyzing) {
                AnalyseLocked(copy);
            }
        }
        PublishLocked();
        PostStatusLocked();
    }
    Deliver();
    return copies;
}

// Returns 0 for a null item. The item's former uid is overwritten, so the caller must go on with
// the one returned.
std::uint32_t TranscoderModel::InsertItem(const DataItemPtr& item, std::uint32_t after)
{
    if (!item) {
        return 0;
    }
    std::uint32_t uid = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        item->SetUid(m_nextUid++);
        uid = item->GetUid();
        item->SetDestination(ioPath(), item->GetDestinationPath().filename().ToUtf8());
        auto position = std::find_if(
            m_items.begin(), m_items.end(), [after](const DataItemPtr& listed) { return listed->GetUid() == after; });
        // In a list of 4, 7, 9 with 7 as the uid to follow, the item lands between 7 and 9; an
        // unlisted uid puts it at the end.
        m_items.insert(position == m_items.end() ? m_items.end() : std::next(position), item);
        UpdateDestinationLocked(item);
        PublishLocked();
        Post([uid](ITranscoderModelEvent* handler) { handler->OnItemAdded(uid); });
        if (item->GetStatus() == DataItemStatusAnalyzing) {
            AnalyseLocked(item);
        }
        PostStatusLocked();
    }
    Deliver();
    return uid;
}

// Unknown and repeated uids are ignored, and items left out follow in their former order, so no
// item is lost. For the list 1, 2, 3, 4 and the order 3, 9, 1, 3 the result is 3, 1, 2, 4. No
// event is posted.
void TranscoderModel::ReorderItems(const std::vector<std::uint32_t>& order)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<DataItemPtr> reordered;
    std::set<std::uint32_t> placed;
    for (const std::uint32_t uid : order) {
        const DataItemPtr item = FindLocked(uid);
        if (item && placed.insert(uid).second) {
            reordered.push_back(item);
        }
    }
    for (const DataItemPtr& item : m_items) {
        if (!placed.count(item->GetUid())) {
            reordered.push_back(item);
        }
    }
    m_items.swap(reordered);
    PublishLocked();
}

std::size_t TranscoderModel::GetItemCount() const
{
    return Published()->items.size();
}

// Items whose analysis has ended, whatever it found: the loading progress counts these.
std::size_t TranscoderModel::GetReadyItemCount() const
{
    const auto listing = Published();
    return std::size_t(std::count_if(listing->items.begin(), listing->items.end(),
        [](const DataItemPtr& item) { return item->GetStatus() != DataItemStatusAnalyzing; }));
}

std::size_t TranscoderModel::GetCheckedItemsCount() const
{
    const auto listing = Published();
    return std::size_t(std::count_if(
        listing->items.begin(), listing->items.end(), [](const DataItemPtr& item) { return item->IsChecked(); }));
}

std::vector<DataItemPtr> TranscoderModel::GetCheckedItems() const
{
    const auto listing = Published();
    std::vector<DataItemPtr> items;
    std::copy_if(listing->items.begin(), listing->items.end(), std::back_inserter(items),
        [](const DataItemPtr& item) { return item->IsChecked(); });
    return items;
}

std::vector<DataItemPtr> TranscoderModel::GetValidCheckedItems() const
{
    return GetValidItems(true);
}

std::vector<DataItemPtr> TranscoderModel::GetValidItems(bool checkedOnly) const
{
    const auto listing = Published();
    std::vector<DataItemPtr> items;
    std::copy_if(listing->items.begin(), listing->items.end(), std::back_inserter(items),
        [&](const DataItemPtr& item) { return item->IsValidForTranscoding() && (!checkedOnly || item->IsChecked()); });
    return items;
}

std::vector<DataItemPtr> TranscoderModel::GetNotReadyItems() const
{
    const auto listing = Published();
    std::vector<DataItemPtr> items;
    std::copy_if(listing->items.begin(), listing->items.end(), std::back_inserter(items),
        [](const DataItemPtr& item) { return item->GetStatus() == DataItemStatusAnalyzing; });
    return items;
}

// Null past the end, which TranscoderFeaturesManager relies on to end its walk over the list.
DataItemPtr TranscoderModel::GetItemByIndex(std::size_t index) const
{
    const auto listing = Published();
    return index < listing->items.size() ? listing->items[index] : nullptr;
}

std::uint32_t TranscoderModel::GetFirstItemUid() const
{
    const auto listing = Published();
    return listing->items.empty() ? 0 : listing->items.front()->GetUid();
}

// Returns the uids of the checked items, not their places in the list.
std::vector<std::uint32_t> TranscoderModel::GetSelectedItemIndices() const
{
    const auto listing = Published();
    std::vector<std::uint32_t> uids;
    for (const DataItemPtr& item : listing->items) {
        if (item->IsChecked()) {
            uids.push_back(item->GetUid());
        }
    }
    return uids;
}

unsigned TranscoderModel::GetStatus() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return ComputeStatusLocked();
}

// Reads m_items and the flags, so m_mutex must be held. READY and CONVERTING exclude each other,
// and PAUSED comes only with CONVERTING: a paused run over listed files with an idle queue gives
// HAS_FILES, CONVERTING and PAUSED.
unsigned TranscoderModel::ComputeStatusLocked() const
{
    unsigned status = 0;
    if (!m_items.empty()) {
        status |= STATUS_HAS_FILES;
    }
    if (m_queue && m_queue->IsBusy()) {
        status |= STATUS_BUSY;
    }
    if (m_converting) {
        status |= STATUS_CONVERTING;
        if (m_paused) {
            status |= STATUS_PAUSED;
        }
    } else if (std::any_of(m_items.begin(), m_items.end(),
                   [](const DataItemPtr& item) { return item->IsChecked() && item->IsValidForTranscoding(); })) {
        status |= STATUS_READY;
    }
    return status;
}

void TranscoderModel::PostStatusLocked()
{
    const unsigned status = ComputeStatusLocked();
    // Only a status that differs from the last one posted is sent, so this can be called after any
    // change. A second ready file in an idle list changes no flag and posts nothing.
    if (status == m_postedStatus) {
        return;
    }
    m_postedStatus = status;
    Post([status](ITranscoderModelEvent* handler) { handler->OnStatusChanged(status); });
}

// There is no separate switch: the mode is on as long as a joined item exists.
bool TranscoderModel::IsJoinModeEnabled() const
{
    return Published()->joined != nullptr;
}

bool TranscoderModel::IsJoinModePossible() const
{
    return GetValidItems(false).size() >= 2;
}

// Enabling with fewer than two valid items leaves the mode off without an error, so a caller that
// must know has to check IsJoinModeEnabled.
void TranscoderModel::SetJoinModeEnabled(bool enabled)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (enabled == (m_joinedItem != nullptr)) {
            return;
        }
        if (!enabled) {
            m_joinedItem.reset();
        } else {
            const auto first = std::find_if(
                m_items.begin(), m_items.end(), [](const DataItemPtr& item) { return item->IsValidForTranscoding(); });
            if (first == m_items.end() || GetValidItems(false).size() < 2) {
                return;
            }
            // The joined output stands for the whole list; it borrows the first item's streams and
            // is named after it.
            m_joinedItem = (*first)->Clone(true);
            m_joinedItem->SetUid(m_nextUid++);
            m_joinedItem->m_title = (*first)->GetTitle() + "_joined";
            // Nothing is joined yet, whatever became of the first item's own conversion.
            m_joinedItem->SetStatus(DataItemStatusReady);
            m_joinedItem->SetProgressPercent(0);
            m_joinedItem->SetProcessingError(Proc::ProcessingError());
            UpdateDestinationLocked(m_joinedItem);
        }
        PublishLocked();
        PostStatusLocked();
    }
    Deliver();
}

std::uint32_t TranscoderModel::GetJoinedItemUid() const
{
    const auto listing = Published();
    return listing->joined ? listing->joined->GetUid() : 0;
}

// Counts checked valid items only, whereas IsJoinModePossible counts unchecked ones too. Two items
// of 60 and 30 seconds give 90 seconds; with no such item the sum is 0.
avTime TranscoderModel::GetJoinedDuration() const
{
    avTime total = 0;
    for (const DataItemPtr& item : GetValidItems(true)) {
        total += item->GetDestinationDuration(true);
    }
    return total;
}

bool TranscoderModel::AreAllInputFormatsEqual() const
{
    const auto listing = Published();
    const std::vector<DataItemPtr>& items = listing->items;
    if (items.empty()) {
        return false;
    }
    // Container, codecs, frame sizes, sample rates and channel counts go into one text, such as
    // mp4|v:h264:1920x1080|a:aac:48000:2, so the number and order of the streams matter as well. A
    // list of one item always counts as equal.
    const auto signature = [](const DataItem& item) {
        std::string text = item.GetSourceMetadata().formatName;
        for (const ModelStreamInfo& info : item.GetVideoStreamsInfo()) {
            text += "|v:" + info.codecId + ":" + std::to_string(info.width) + "x" + std::to_string(info.height);
        }
        for (const ModelStreamInfo& info : item.GetAudioStreamsInfo()) {
            text += "|a:" + info.codecId + ":" + std::to_string(info.sampleRate) + ":" + std::to_string(info.channels);
        }
        return text;
    };
    const std::string first = signature(*items.front());
    return std::all_of(
        items.begin(), items.end(), [&](const DataItemPtr& item) { return signature(*item) == first; });
}

// Null takes the queue away. Setting the same queue again does nothing, so its items are not
// handed over twice.
void TranscoderModel::SetMediaInfoExtractionQueue(const boost::intrusive_ptr<MediaInfoExtractorQueue>& queue)
{
    boost::intrusive_ptr<MediaInfoExtractorQueue> previous;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (queue == m_queue) {
            return;
        }
        previous = m_queue;
        m_queue = queue;
        for (const DataItemPtr& item : m_items) {
            if (item->GetStatus() == DataItemStatusAnalyzing) {
                AnalyseLocked(item);
            }
        }
    }
    // Detached outside m_mutex for the same reason as in the destructor; the lock is then taken
    // again, because the status is computed from what it guards.
    if (previous) {
        previous->Detach();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        PostStatusLocked();
    }
    Deliver();
}

boost::intrusive_ptr<MediaInfoExtractorQueue> TranscoderModel::GetMediaInfoExtractionQueue() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_queue;
}

void TranscoderModel::AbortPendingActions()
{
    // The counted pointer keeps the queue alive through the call even if another thread replaces
    // it meanwhile, and m_mutex is not held during it.
    boost::intrusive_ptr<MediaInfoExtractorQueue> queue = GetMediaInfoExtractionQueue();
    if (queue) {
        queue->AbortPendingActions();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        PostStatusLocked();
    }
    Deliver();
}

void TranscoderModel::SetTranscoding(bool converting, bool paused)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_converting = converting;
        // A run that is not going on cannot be paused: for converting false and paused true both
        // flags end up false.
        m_paused = converting && paused;
        PostStatusLocked();
    }
    Deliver();
}

void TranscoderModel::OnAllTranscodingCompleted(bool success, const PathList& outputs)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Cleared before the status is computed, so that STATUS_READY can come back. The result is
        // posted ahead of the status.
        m_converting = false;
        m_paused = false;
        Post([success, outputs](
                 ITranscoderModelEvent* handler) { handler->OnAllTranscodingCompleted(success, outputs); });
        PostStatusLocked();
    }
    Deliver();
}

void TranscoderModel::OnAllTranscodingAborted(const PathList& outputs)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_converting = false;
        m_paused = false;
        Post([outputs](ITranscoderModelEvent* handler) { handler->OnAllTranscodingAborted(outputs); });
        PostStatusLocked();
    }
    Deliver();
}

// Posts no event, so whoever depends on the switch has to be asked again, as
// TranscoderFeaturesManager::RereadSettings does for its answers.
void TranscoderModel::SetLosslessConversionEnabled(bool enabled)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_lossless = enabled;
}

bool TranscoderModel::IsLosslessConversionEnabled() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_lossless;
}

void TranscoderModel::SetAutoConvertFlag(std::uint32_t uid, bool autoConvert)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (const DataItemPtr item = FindLocked(uid)) {
        item->SetAutoConvertFlag(autoConvert);
    }
}

bool TranscoderModel::GetAutoConvertFlag(std::uint32_t uid) const
{
    const auto listing = Published();
    const auto place = listing->positions.find(uid);
    // Place and item come from the same snapshot, so the index is in range. An unknown uid gives
    // false.
    return place != listing->positions.end() && listing->items[place->second]->GetAutoConvertFlag();
}

void TranscoderModel::UpdateGeneralPreset(const Conf::IPresetPtr& preset)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (const DataItemPtr& item : m_items) {
            item->UpdatePreset(preset);
        }
        if (m_joinedItem) {
            m_joinedItem->UpdatePreset(preset);
        }
    }
    UpdateDestFilePathForItems();
}

// Reaches every other listed item, but not the joined one. Streams are paired by index: with one
// audio stream in the source and two in the target, the second is left alone.
void TranscoderModel::ApplyEffectToAllItems(
    std::uint32_t uid, const std::vector<std::pair<std::string, std::string>>& classes)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const DataItemPtr source = FindLocked(uid);
        if (!source) {
            return;
        }
        const auto copyStreams = [&](const std::vector<Proc::SettingsEditStreamPtr>& from,
                                     const std::vector<Proc::SettingsEditStreamPtr>& to) {
            for (size_t index = 0; index < to.size() && index < from.size(); ++index) {
                for (const auto& entry : classes) {
                    const auto settings = from[index]->GetSettings(entry.first, entry.second);
                    if (settings) {
                        // Each target gets a clone, so a later edit of one item's settings does
                        // not reach the others.
                        to[index]->SetSettings(settings->Clone(), entry.second);
                    } else {
                        // Settings the source stream lacks are removed from the target, so the two
                        // streams end up alike for these classes.
                        to[index]->RemoveSettings(entry.first, entry.second);
                    }
                }
            }
        };
        for (const DataItemPtr& item : m_items) {
            if (item == source) {
                continue;
            }
            copyStreams(source->GetVideoStreams(), item->GetVideoStreams());
            copyStreams(source->GetAudioStreams(), item->GetAudioStreams());
            const auto sourceModel = source->GetModelItemWithStreams();
            const auto targetModel = item->GetModelItemWithStreams();
            for (const auto& entry : classes) {
                if (const auto settings = sourceModel->GetSettings(entry.first)) {
                    targetModel->SetSettings(settings->Clone());
                }
            }
            const std::uint32_t itemUid = item->GetUid();
            Post([itemUid](ITranscoderModelEvent* handler) { handler->OnItemChanged(itemUid); });
        }
    }
    Deliver();
}

void TranscoderModel::NotifyChangesRejected(std::uint32_t uid)
{
    NotifyItemChanged(uid);
}

void TranscoderModel::SetTranscodingFeaturesCapabilitiesForItem(
    std::uint32_t uid, TranscodingFeatures features, bool available)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const DataItemPtr item = FindLocked(uid);
        if (!item) {
            return;
        }
        item->SetTranscodingFeatures(available ? features : TranscodingFeaturesNone);
        Post([uid](ITranscoderModelEvent* handler) { handler->OnItemChanged(uid); });
    }
    Deliver();
}

DataItemPtr TranscoderModel::GetItem(std::uint32_t uid) const
{
    const auto listing = Published();
    if (listing->joined && listing->joined->GetUid() == uid) {
        return listing->joined;
    }
    const auto place = listing->positions.find(uid);
    return place == listing->positions.end() ? nullptr : listing->items[place->second];
}

void TranscoderModel::NotifyItemChanged(std::uint32_t uid)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // The joined item is accepted too; an unknown uid, such as that of an item removed
        // meanwhile, is dropped.
        if (!FindLocked(uid) && !(m_joinedItem && m_joinedItem->GetUid() == uid)) {
            return;
        }
        Post([uid](ITranscoderModelEvent* handler) { handler->OnItemChanged(uid); });
        PostStatusLocked();
    }
    Deliver();
}

void TranscoderModel::OnItemAnalysed(const DataItemPtr& item, const DataItem::AnalysisResult& result)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        item->SetAnalysisResult(result);
        const std::uint32_t uid = item->GetUid();
        // The item may have been removed while it was being analysed. It has its result by now,
        // for whoever still holds it, but handlers are not told of an item that is no longer
        // listed.
        if (FindLocked(uid) != item) {
            return;
        }
        Post([uid](ITranscoderModelEvent* handler) { handler->OnItemChanged(uid); });
        PostStatusLocked();
    }
    Deliver();
}

// STATUS_BUSY comes from the queue, so the status has to be computed again when the queue's state
// changes.
void TranscoderModel::OnAnalysisStateChanged()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        PostStatusLocked();
    }
    Deliver();
}

} // namespace Zelmar
