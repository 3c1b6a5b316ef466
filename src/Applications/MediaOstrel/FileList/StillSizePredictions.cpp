/*
 * Runs one size prediction per item and writes the answer to the item. Consider starts a Run,
 * whose predictor calls back on its own thread; the forwarder carries that answer to OnFinished,
 * which drops the Run and stores the size if the item still has the same preset. m_runs owns the
 * Runs, and erasing one is how a prediction is abandoned.
 */
#include "FileList/StillSizePredictions.h"

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/IItemSizePredictorObserver.h"
#include "media/OstrelCore/Transcoder/ImageSizePredictor.h"
#include "media/OstrelCore/TranscoderModel.h"

namespace Zelmar {

class StillSizePredictions::Run : public Ostrel::IItemSizePredictorObserver {
public:
    Run(StillSizePredictions& owner, std::uint32_t uid, const std::shared_ptr<DataItem>& item)
        : m_owner(owner)
        , m_uid(uid)
        , m_preset(item->GetPreset())
    {
        // The observer and the item are set before Start, as the answer may come on the other
        // thread soon after.
        m_predictor.AddObserver(this);
        m_predictor.SetItem(item);
        m_predictor.Start();
    }
    ~Run() override { m_predictor.RemoveObserver(this); }

    // On the predictor's thread.
    void OnPredictionFinished(bool success, std::uint64_t predictedSize) override
    {
        StillSizePredictions& owner = m_owner;
        const std::uint32_t uid = m_uid;
        // The Run may be gone when the functor is executed, so this pointer serves for comparison
        // only and is not dereferenced there.
        const Run* run = this;
        owner.m_forwarder.Forward([&owner, uid, run, success, predictedSize] {
            owner.OnFinished(uid, run, success, predictedSize);
        });
    }

    const Conf::IPresetPtr& GetPreset() const { return m_preset; }

private:
    StillSizePredictions& m_owner;
    const std::uint32_t m_uid;
    const Conf::IPresetPtr m_preset;
    Ostrel::ImageSizePredictor m_predictor;
};

StillSizePredictions::StillSizePredictions(TranscoderModel& model)
    : m_model(model)
{
}

StillSizePredictions::~StillSizePredictions()
{
    // The runs end here, while the forwarder their callbacks post to still exists.
    m_runs.clear();
}

void StillSizePredictions::Consider(std::uint32_t uid)
{
    const std::shared_ptr<DataItem> item = m_model.GetItem(uid);
    if (!item || !item->IsImage() || item->GetStatus() != DataItemStatusReady || !item->GetPreset()
        || item->GetSourceMetadata().duration > 0 || item->GetOutputSizePredicted()) {
        return;
    }
    const auto running = m_runs.find(uid);
    if (running != m_runs.end() && running->second->GetPreset() == item->GetPreset()) {
        return;
    }
    // The new Run is built before the old one is destroyed, so their addresses differ and a late
    // answer of the old one fails the check in OnFinished.
    m_runs[uid] = std::make_unique<Run>(*this, uid, item);
}

void StillSizePredictions::Forget(std::uint32_t uid)
{
    m_runs.erase(uid);
}

void StillSizePredictions::OnFinished(std::uint32_t uid, const Run* run, bool success, std::uint64_t size)
{
    const auto found = m_runs.find(uid);
    if (found == m_runs.end() || found->second.get() != run) {
        return; // forgotten or replaced meanwhile
    }
    // Copied first, because erasing the Run destroys the member that GetPreset refers to.
    const Conf::IPresetPtr preset = found->second->GetPreset();
    m_runs.erase(found);
    const std::shared_ptr<DataItem> item = m_model.GetItem(uid);
    if (!success || !item || item->GetPreset() != preset || item->GetOutputSizePredicted()) {
        return;
    }
    item->SetOutputSizePredicted(size);
    m_model.NotifyItemChanged(uid);
}

} // namespace Zelmar
