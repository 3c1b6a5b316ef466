#pragma once

#include "media/MediaClient/IPresetStorageEvent.h"
#include "media/OstrelCore/ITranscoderModelEvent.h"
#include "media/OstrelCore/Transcoder/ITranscoderFeaturesHandler.h"
#include "media/OstrelCore/TranscodingFeatures.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <memory>

namespace Zelmar {

class DataItem;
class TranscoderModel;

namespace ClientAPI {
class PresetStorage;
} // namespace ClientAPI

// Works out, on a thread of its own, which presets and which list items can be converted by stream
// copy (when the list's lossless switch is on and nothing needs decoding) or by a hardware encoder
// that the probe found working, and tells its handlers. It learns of new items and presets as the
// model's and the preset storage's observer; handlers hear of a change only when the answer for a
// preset or an item differs from the last one given, except after UpdateCapabilities, which
// reports everything again.
class TranscoderFeaturesManager
    : public boost::intrusive_ref_counter<TranscoderFeaturesManager, boost::thread_safe_counter>,
      public ITranscoderModelEvent,
      public ClientAPI::IPresetStorageEvent {
public:
    static boost::intrusive_ptr<TranscoderFeaturesManager> Create(
        TranscoderModel& model, const boost::intrusive_ptr<ClientAPI::PresetStorage>& presetStorage);
    // Stops the worker; the model and the storage must no longer call it.
    ~TranscoderFeaturesManager() override;

    // Null and duplicates are ignored. No call reaches a handler once RemoveHandler has returned.
    void AddHandler(ITranscoderFeaturesHandler* handler);
    void RemoveHandler(ITranscoderFeaturesHandler* handler);

    // Reports the features of every preset and item anew.
    void UpdateCapabilities();
    // The lossless switch or the encoder choices may have changed: the answers are worked out again
    // (a moment later, so that the switches set together with this call are seen).
    void RereadSettings();
    // Waits, with a bound, until every request so far has been answered; for callers that must know.
    bool WaitUntilIdle(int milliseconds) const;

    // Whether the item can be converted by stream copy into its own preset.
    static bool CanCopyStreams(const DataItem& item);

    // ITranscoderModelEvent
    void OnStatusChanged(unsigned int flags) override;
    void OnItemAdded(unsigned int uid) override;
    void OnItemsAdded(const std::vector<unsigned int>& uids) override;
    void OnItemChanged(unsigned int uid) override;
    void OnItemRemoved(unsigned int uid) override;
    void OnAllTranscodingCompleted(bool success, const PathList& outputs) override;
    void OnAllTranscodingAborted(const PathList& outputs) override;

    // IPresetStorageEvent
    void OnPresetAdded(const Conf::IPresetPtr& preset) override;
    void OnPresetDeleted(const Conf::IPresetPtr& preset) override;

private:
    TranscoderFeaturesManager(TranscoderModel& model, const boost::intrusive_ptr<ClientAPI::PresetStorage>& storage);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar
