#pragma once

#include "base/FilePath/ioPath.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaData/avTime.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/DvdReader.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "media/OstrelCore/ITranscoderModelEvent.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/TranscoderModelEventNotifier.h"
#include "media/OstrelCore/TranscodingFeatures.h"
#include "media/ProcessingApi/TranscodingErrors.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zelmar {

// The conversion list: items by uid in list order, their checked state and destinations, join
// mode and the state of the conversion. Any thread may call it; observers hear of every change
// through ITranscoderModelEvent, in order, possibly on the thread that made the change.
// Questions about the list (counts, items, join mode) are answered from the list as the last
// finished change left it, without waiting for a change in progress.
class TranscoderModel : public IDataItemSourceChangeable {
public:
    enum StatusFlags : unsigned {
        STATUS_HAS_FILES = 1,
        STATUS_BUSY = 2,
        STATUS_READY = 4,
        STATUS_CONVERTING = 8,
        STATUS_PAUSED = 16,
    };

    using DvdOpenCallback = std::function<void(const ioPath&, Proc::TranscodingErrors)>;

    TranscoderModel();
    ~TranscoderModel() override;
    TranscoderModel(const TranscoderModel&) = delete;
    TranscoderModel& operator=(const TranscoderModel&) = delete;

    void RegisterEventHandler(ITranscoderModelEvent* handler);
    // No event reaches the handler once this returns; waits for a call in progress on another thread.
    void UnregisterEventHandler(ITranscoderModelEvent* handler);

    // Adding returns the new uids; the items are analysed by the extraction queue.
    std::uint32_t AddItem(const ioPath& path, const Conf::IPresetPtr& preset);
    std::vector<std::uint32_t> AddListItems(
        const std::vector<ioPath>& paths, const Conf::IPresetPtr& preset, const std::string& commonFolder);
    // The folder is a VIDEO_TS folder or the one holding it; its titles become items. The callback
    // is called, possibly on a worker thread, only when the folder cannot be opened as a DVD.
    void AddDVD(const ioPath& folder, const Conf::IPresetPtr& preset, const DvdOpenCallback& onFailure);
    void RemoveItem(std::uint32_t uid);
    void RemoveAllItems();
    // Copies of the items, processing settings included, appended to the list.
    std::vector<std::uint32_t> DuplicateItems(const std::vector<std::uint32_t>& uids);
    // A prepared item (a clone with its own settings) joins the list right after the item with
    // uid after, or at the end when there is none; it gets a uid of its own and keeps the file
    // name of its destination as the name typed for it. Returns the new uid.
    std::uint32_t InsertItem(const DataItemPtr& item, std::uint32_t after);
    // The items named come first, in that order; the others keep their order after them.
    void ReorderItems(const std::vector<std::uint32_t>& order);

    std::size_t GetItemCount() const;
    std::size_t GetReadyItemCount() const;
    std::size_t GetCheckedItemsCount() const;
    std::vector<DataItemPtr> GetCheckedItems() const;
    std::vector<DataItemPtr> GetValidCheckedItems() const;
    std::vector<DataItemPtr> GetValidItems(bool checkedOnly) const;
    // Items whose analysis has not ended (status "analysing").
    std::vector<DataItemPtr> GetNotReadyItems() const;
    // Empty past the end of the list.
    DataItemPtr GetItemByIndex(std::size_t index) const;
    std::uint32_t GetFirstItemUid() const;
    // Uids of the checked items, in list order.
    std::vector<std::uint32_t> GetSelectedItemIndices() const;
    unsigned GetStatus() const;

    bool IsJoinModeEnabled() const;
    // At least two items can be converted.
    bool IsJoinModePossible() const;
    void SetJoinModeEnabled(bool enabled);
    // 0 when join mode is off.
    std::uint32_t GetJoinedItemUid() const;
    avTime GetJoinedDuration() const;
    bool AreAllInputFormatsEqual() const;

    void SetMediaInfoExtractionQueue(const boost::intrusive_ptr<MediaInfoExtractorQueue>& queue);
    boost::intrusive_ptr<MediaInfoExtractorQueue> GetMediaInfoExtractionQueue() const;
    void AbortPendingActions();

    void UpdateDestFilePathForItems();
    // Items waiting for conversion whose output name a file on disk has taken since it was given
    // get the next free name; a converted or converting item keeps the name it writes. Returns
    // the folders the items' outputs go to.
    std::set<ioPath> RefreshTakenDestinations();
    // The name the user typed for one item: a file name, or a full path; the preset's extension is
    // kept and the name is made unique.
    void UpdateDestFilePathForItem(std::uint32_t uid, const ioPath& name);
    void SetDestinationTheSameAsSource(bool same);
    bool IsDestinationTheSameAsSource() const;
    // With update, every item's destination follows at once.
    void SetDestinationDirectoryPath(const ioPath& folder, bool update);
    ioPath GetDestinationDirectoryPath() const;

    void SetTranscoding(bool converting, bool paused);
    void OnAllTranscodingCompleted(bool success, const PathList& outputs);
    void OnAllTranscodingAborted(const PathList& outputs);
    void SetLosslessConversionEnabled(bool enabled);
    bool IsLosslessConversionEnabled() const;

    void SetAutoConvertFlag(std::uint32_t uid, bool autoConvert);
    bool GetAutoConvertFlag(std::uint32_t uid) const;
    void UpdateGeneralPreset(const Conf::IPresetPtr& preset);
    // Copies the settings of the given classes (class id, owner id) from the item's streams to the
    // matching streams of every other item.
    void ApplyEffectToAllItems(std::uint32_t uid, const std::vector<std::pair<std::string, std::string>>& classes);
    void NotifyChangesRejected(std::uint32_t uid);
    void SetTranscodingFeaturesCapabilitiesForItem(std::uint32_t uid, TranscodingFeatures features, bool available);

    DataItemPtr GetItem(std::uint32_t uid) const override;
    void NotifyItemChanged(std::uint32_t uid) override;

    // Called by the extraction queue on its workers.
    // Stores the result on the item and tells the observers in one step, so that the status word
    // never runs ahead of the item events.
    void OnItemAnalysed(const DataItemPtr& item, const DataItem::AnalysisResult& result);
    void OnAnalysisStateChanged();
    void AddDvdTitles(const ioPath& folder, const Conf::IPresetPtr& preset, const std::string& volumeName,
        const std::vector<DvdReader::Title>& titles);

private:
    // The list as readers see it: swapped in whole by every change of the list or of the joined
    // item, so that a reader (the GUI thread, asking for an item per row it paints) never waits
    // behind an analysis thread or a large addition holding the model's lock.
    struct Listing {
        std::vector<DataItemPtr> items;
        DataItemPtr joined;
        // Each item's place in items, by uid: the GUI thread asks for an item on every change
        // the core announces, and walking a thousand items each time made an analysis of a
        // thousand files quadratic.
        std::unordered_map<std::uint32_t, std::size_t> positions;
    };
    std::shared_ptr<const Listing> Published() const;
    void PublishLocked();

    DataItemPtr FindLocked(std::uint32_t uid) const;
    DataItemPtr MakeItemLocked(
        const ioPath& path, const Conf::IPresetPtr& preset, const std::set<std::string>* names = nullptr);
    void AnalyseLocked(const DataItemPtr& item);
    ioPath FolderForLocked(const DataItem& item) const;
    // names: the destinations the other items hold, when the caller keeps them (a large addition
    // would otherwise gather them again for every new item).
    ioPath UniquePathLocked(
        const ioPath& wanted, std::uint32_t ownerUid, const std::set<std::string>* names = nullptr) const;
    void UpdateDestinationLocked(const DataItemPtr& item, const std::set<std::string>* names = nullptr);
    std::set<std::string> DestinationNamesLocked(std::uint32_t ownerUid) const;
    unsigned ComputeStatusLocked() const;
    // Posts a status event when the status word changed since the last one posted.
    void PostStatusLocked();
    void Post(TranscoderModelEventNotifier::Event event);
    void Deliver();

    mutable std::recursive_mutex m_mutex;
    TranscoderModelEventNotifier m_notifier;
    std::vector<DataItemPtr> m_items;
    std::uint32_t m_nextUid = 1;
    unsigned m_postedStatus = 0;
    bool m_converting = false;
    bool m_paused = false;
    bool m_lossless = false;
    bool m_sameAsSource = false;
    ioPath m_destinationFolder;
    DataItemPtr m_joinedItem;
    boost::intrusive_ptr<MediaInfoExtractorQueue> m_queue;
    // Held only to copy or replace the pointer, never while anything else is waited for.
    mutable std::mutex m_publishedMutex;
    std::shared_ptr<const Listing> m_published;
};

} // namespace Zelmar
