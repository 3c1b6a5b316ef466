/*
 * Works out which presets and list items can be converted by stream copy or a hardware encoder,
 * and reports it to handlers. Calls from the model and the preset storage do no checking
 * themselves: they merge into pending flags and uid sets under m_mutex and wake one worker thread.
 * The worker takes everything pending at once, computes the answers without holding that mutex,
 * compares them with those last sent and calls the handlers from its own thread. Two counters,
 * requests made and requests answered, decide when it sleeps and when a waiting caller is let go.
 */
#include "media/OstrelCore/Transcoder/TranscoderFeaturesManager.h"

#include "media/Engine/CodecChoice.h"
#include "media/Engine/EngineFailure.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"
#include "media/OstrelCore/TranscoderModel.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace Zelmar {

namespace {

using Clock = std::chrono::steady_clock;

// The hardware that a conversion to the preset would encode its video with: the first choice for
// the preset's encoder, when that is a hardware implementation the probe found working and the
// encoder policy allows.
TranscodingFeatures HardwareForPreset(const Conf::IPreset& preset)
{
    // The first video stream decides: whatever its encoder gives is returned, and later video
    // streams are not looked at. A preset without video ends in None.
    for (size_t i = 0; i < preset.GetStreamCount(); ++i) {
        if (preset.GetStreamKind(i) != Conf::IPreset::StreamKindVideo) {
            continue;
        }
        std::vector<Proc::CodecChoice::Candidate> candidates;
        try {
            candidates = Proc::CodecChoice::Encoders(preset.GetEncoderName(i), AVMEDIA_TYPE_VIDEO);
        } catch (const Proc::EngineFailure&) {
            return TranscodingFeaturesNone;
        }
        // A hardware encoder lower in the list does not count. With a software encoder first and
        // NVENC second the answer is None.
        const std::string& implName = candidates.front().implName;
        if (implName == Proc::ImplNames::NVENC) {
            return TranscodingFeaturesNvidia;
        }
        if (implName == Proc::ImplNames::QSV) {
            return TranscodingFeaturesIntel;
        }
        if (implName == Proc::ImplNames::AMF) {
            return TranscodingFeaturesAmd;
        }
        return TranscodingFeaturesNone;
    }
    return TranscodingFeaturesNone;
}

} // namespace

class TranscoderFeaturesManager::Impl {
public:
    Impl(TranscoderModel& model, boost::intrusive_ptr<ClientAPI::PresetStorage> storage)
        : m_model(model)
        , m_storage(std::move(storage))
    {
        m_thread = std::thread([this] { Loop(); });
    }

    // Setting the flag under the mutex keeps the worker from missing it between checking its
    // condition and going to sleep. The join waits for an Answer in progress, so the last
    // reference must not be dropped from inside a handler: the worker would be joining itself.
    ~Impl()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shutdown = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void AddHandler(ITranscoderFeaturesHandler* handler)
    {
        std::lock_guard<std::recursive_mutex> lock(m_handlerMutex);
        if (handler && std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) {
            m_handlers.push_back(handler);
        }
    }

    void RemoveHandler(ITranscoderFeaturesHandler* handler)
    {
        std::lock_guard<std::recursive_mutex> lock(m_handlerMutex);
        m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
    }

    // Every item and preset again; forced answers are sent even when unchanged.
    void RequestAll(bool force, Clock::duration delay = Clock::duration::zero())
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_allItems = true;
            m_presets = true;
            // An unforced request must not cancel a forced one that is still waiting.
            m_force = m_force || force;
            // The start time only moves later. A 50 ms delay asked for at 0 ms and again at 20 ms
            // gives 70 ms; a request without delay at 20 ms leaves it at 50 ms.
            m_notBefore = std::max(m_notBefore, Clock::now() + delay);
            ++m_requested;
        }
        m_changed.notify_all();
    }

    // A uid the model no longer lists has no effect, since Answer goes through the model's items
    // and only looks them up in this set. These requests set no delay of their own but wait out
    // one already set.
    void RequestItems(const std::vector<unsigned int>& uids, bool presetsToo)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_items.insert(uids.begin(), uids.end());
            m_presets = m_presets || presetsToo;
            ++m_requested;
        }
        m_changed.notify_all();
    }

    void Forget(unsigned int uid)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The uid is handed over instead of being erased here, because m_itemAnswers belongs
            // to the worker. The presets are asked for too: with one item fewer, stream copy may
            // now suit all that remain.
            m_forgotten.insert(uid);
            m_presets = true;
            ++m_requested;
        }
        m_changed.notify_all();
    }

    bool WaitUntilIdle(int milliseconds) const
    {
        // False means the time ran out. A request made during the wait prolongs it. Called from
        // inside a handler it can only time out, because m_answered is raised after Answer
        // returns.
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_idle.wait_for(
            lock, std::chrono::milliseconds(milliseconds), [this] { return m_answered == m_requested; });
    }

private:
    void Loop()
    {
        for (;;) {
            bool all = false;
            bool presets = false;
            bool force = false;
            std::set<unsigned int> items;
            std::set<unsigned int> forgotten;
            unsigned long long requested = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_shutdown || m_requested != m_answered; });
                if (m_shutdown) {
                    return;
                }
                // A loop, because a further request may move m_notBefore while the worker sleeps;
                // shutdown cuts the wait short.
                while (!m_shutdown && Clock::now() < m_notBefore) {
                    m_changed.wait_until(lock, m_notBefore);
                }
                if (m_shutdown) {
                    return;
                }
                // Flags, sets and counter are taken under one lock, so a request that arrives
                // during Answer stays pending. With 5 taken and two more arriving, m_requested is
                // 7 and m_answered becomes 5, which starts another round.
                all = m_allItems;
                presets = m_presets;
                force = m_force;
                items.swap(m_items);
                forgotten.swap(m_forgotten);
                m_allItems = m_presets = m_force = false;
                requested = m_requested;
            }
            // An exception leaving the thread would end the process. A failed round still counts
            // as answered, so waiting callers are released and the worker goes on.
            try {
                Answer(all, presets, force, items, forgotten);
            } catch (const std::exception& e) {
                LOG(ERROR) << "Cannot work out the transcoding features: " << e.what();
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_answered = requested;
            }
            m_idle.notify_all();
        }
    }

    std::vector<DataItemPtr> Items() const
    {
        std::vector<DataItemPtr> items;
        for (std::size_t i = 0;; ++i) {
            DataItemPtr item = m_model.GetItemByIndex(i);
            if (!item) {
                break;
            }
            items.push_back(std::move(item));
        }
        if (const DataItemPtr joined = m_model.GetItem(m_model.GetJoinedItemUid())) {
            items.push_back(joined);
        }
        return items;
    }

    // The pair holds the feature and whether it is available. Stream copy is tried before
    // hardware, but only while the lossless switch is on.
    std::pair<TranscodingFeatures, bool> ItemFeatures(const DataItem& item, bool lossless) const
    {
        const Conf::IPresetPtr preset = item.GetPreset();
        if (!preset) {
            return { TranscodingFeaturesNone, false };
        }
        if (lossless && OstrelCore::StreamCopyCheck::CanCopyInto(item, *preset)) {
            return { TranscodingFeaturesHyperpass, true };
        }
        const TranscodingFeatures hardware = HardwareForPreset(*preset);
        return { hardware, hardware != TranscodingFeaturesNone };
    }

    void Answer(
        bool all, bool presets, bool force, const std::set<unsigned int>& uids, const std::set<unsigned int>& forgotten)
    {
        for (unsigned int uid : forgotten) {
            m_itemAnswers.erase(uid);
        }
        const bool lossless = m_model.IsLosslessConversionEnabled();
        const std::vector<DataItemPtr> items = Items();
        std::vector<std::pair<unsigned int, std::pair<TranscodingFeatures, bool>>> changedItems;
        for (const DataItemPtr& item : items) {
            const unsigned int uid = item->GetUid();
            if (!all && !uids.count(uid)) {
                continue;
            }
            const DataItemStatus status = item->GetStatus();
            if (status == DataItemStatusAnalyzing || status == DataItemStatusConverting) {
                continue; // asked again once it settles
            }
            const auto answer = ItemFeatures(*item, lossless);
            // A handler that stores the answer with SetTranscodingFeaturesCapabilitiesForItem
            // makes the model post OnItemChanged, which asks for the same item again. The
            // unchanged answer is not reported, and that ends the circle.
            const auto known = m_itemAnswers.find(uid);
            if (force || known == m_itemAnswers.end() || known->second != answer) {
                m_itemAnswers[uid] = answer;
                changedItems.emplace_back(uid, answer);
            }
        }

        std::map<std::string, TranscodingFeatures> table;
        bool tableChanged = false;
        // While converting, items change all the time; the table is worked out once it is over.
        const bool converting = (m_model.GetStatus() & TranscoderModel::STATUS_CONVERTING) != 0;
        if ((presets || all) && !(converting && !force)) {
            std::vector<DataItemPtr> valid;
            std::copy_if(items.begin(), items.end(), std::back_inserter(valid),
                [](const DataItemPtr& item) { return item->IsValidForTranscoding(); });
            for (const Conf::IPresetPtr& preset :
                m_storage ? m_storage->GetPresets() : std::vector<Conf::IPresetPtr>()) {
                TranscodingFeatures feature = HardwareForPreset(*preset);
                // The check for an empty list matters, because all_of is true for one and every
                // preset would then claim stream copy. With three valid items of which two can be
                // copied, the preset keeps its hardware answer.
                if (lossless && !valid.empty() && std::all_of(valid.begin(), valid.end(), [&](const DataItemPtr& item) {
                        return OstrelCore::StreamCopyCheck::CanCopyInto(*item, *preset);
                    })) {
                    feature = TranscodingFeaturesHyperpass;
                }
                table[preset->GetId()] = feature;
            }
            // m_tableSent lets the first table go out even when it is empty and so equal to the
            // initial m_table.
            tableChanged = force || !m_tableSent || table != m_table;
            m_table = table;
            m_tableSent = true;
        }

        // Handlers may add or remove one from inside a call, so the loop runs over a copy of the
        // list.
        std::lock_guard<std::recursive_mutex> lock(m_handlerMutex);
        const std::vector<ITranscoderFeaturesHandler*> handlers = m_handlers;
        for (ITranscoderFeaturesHandler* handler : handlers) {
            if (tableChanged) {
                handler->OnPresetsCapabilitiesChanged(table);
            }
            for (const auto& [uid, answer] : changedItems) {
                handler->OnItemCapabilitiesChanged(uid, answer.first, answer.second);
            }
        }
    }

    TranscoderModel& m_model;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_storage;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    mutable std::condition_variable m_idle;
    bool m_shutdown = false;
    bool m_allItems = false;
    bool m_presets = false;
    bool m_force = false;
    std::set<unsigned int> m_items;
    std::set<unsigned int> m_forgotten;
    Clock::time_point m_notBefore {};
    // Equal when nothing is pending. Each request raises the first by one; the worker sets the
    // second to the value it took at the start of its round.
    unsigned long long m_requested = 0;
    unsigned long long m_answered = 0;

    // Worker thread only.
    std::map<unsigned int, std::pair<TranscodingFeatures, bool>> m_itemAnswers;
    std::map<std::string, TranscodingFeatures> m_table;
    bool m_tableSent = false;

    // Held while handlers are called, so that RemoveHandler waits for a call in progress.
    std::recursive_mutex m_handlerMutex;
    // Not owned: a handler has to be removed before it is destroyed.
    std::vector<ITranscoderFeaturesHandler*> m_handlers;
    std::thread m_thread;
};

boost::intrusive_ptr<TranscoderFeaturesManager> TranscoderFeaturesManager::Create(
    TranscoderModel& model, const boost::intrusive_ptr<ClientAPI::PresetStorage>& presetStorage)
{
    return boost::intrusive_ptr<TranscoderFeaturesManager>(new TranscoderFeaturesManager(model, presetStorage));
}

TranscoderFeaturesManager::TranscoderFeaturesManager(
    TranscoderModel& model, const boost::intrusive_ptr<ClientAPI::PresetStorage>& storage)
    : m_impl(std::make_unique<Impl>(model, storage))
{
}

TranscoderFeaturesManager::~TranscoderFeaturesManager() = default;

void TranscoderFeaturesManager::AddHandler(ITranscoderFeaturesHandler* handler)
{
    m_impl->AddHandler(handler);
}

void TranscoderFeaturesManager::RemoveHandler(ITranscoderFeaturesHandler* handler)
{
    m_impl->RemoveHandler(handler);
}

void TranscoderFeaturesManager::UpdateCapabilities()
{
    m_impl->RequestAll(true);
}

void TranscoderFeaturesManager::RereadSettings()
{
    m_impl->RequestAll(false, std::chrono::milliseconds(50));
}

bool TranscoderFeaturesManager::WaitUntilIdle(int milliseconds) const
{
    return m_impl->WaitUntilIdle(milliseconds);
}

// The lossless switch is not consulted, unlike in ItemFeatures: the answer is whether a copy would
// be possible. Without a preset it is false.
bool TranscoderFeaturesManager::CanCopyStreams(const DataItem& item)
{
    const Conf::IPresetPtr preset = item.GetPreset();
    return preset && OstrelCore::StreamCopyCheck::CanCopyInto(item, *preset);
}

void TranscoderFeaturesManager::OnStatusChanged(unsigned int) { }

void TranscoderFeaturesManager::OnItemAdded(unsigned int uid)
{
    m_impl->RequestItems({ uid }, true);
}

void TranscoderFeaturesManager::OnItemsAdded(const std::vector<unsigned int>& uids)
{
    m_impl->RequestItems(uids, true);
}

void TranscoderFeaturesManager::OnItemChanged(unsigned int uid)
{
    // An item that finished its analysis may change what whole presets can do.
    m_impl->RequestItems({ uid }, true);
}

void TranscoderFeaturesManager::OnItemRemoved(unsigned int uid)
{
    m_impl->Forget(uid);
}

void TranscoderFeaturesManager::OnAllTranscodingCompleted(bool, const PathList&) { }

void TranscoderFeaturesManager::OnAllTranscodingAborted(const PathList&) { }

void TranscoderFeaturesManager::OnPresetAdded(const Conf::IPresetPtr&)
{
    m_impl->RequestAll(false);
}

void TranscoderFeaturesManager::OnPresetDeleted(const Conf::IPresetPtr&)
{
    m_impl->RequestAll(false);
}

} // namespace Zelmar
