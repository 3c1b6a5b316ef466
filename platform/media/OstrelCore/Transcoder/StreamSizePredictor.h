#pragma once

#include "media/Engine/SizePredictor.h"
#include "media/OstrelCore/Transcoder/IItemSizePredictor.h"

#include <boost/optional.hpp>

#include <mutex>
#include <vector>

namespace Zelmar {
namespace Ostrel {

// Reckons an item's output size from the bitrates its preset gives each output stream (the
// source's where the preset keeps them) and its length after cuts, with the container's share; a
// stream of variable rate gives a range, whose middle is the predicted size. The answer is worked
// out at once, on the caller's thread.
class StreamSizePredictor : public IItemSizePredictor {
public:
    void AddObserver(IItemSizePredictorObserver* observer) override;
    void RemoveObserver(IItemSizePredictorObserver* observer) override;
    void Stop() override;
    int GetStatus() const override;
    void SetItem(const std::shared_ptr<DataItem>& item) override;
    void Start() override;
    std::uint64_t GetPredictedSize() const override;

    // The range of the last prediction.
    Proc::SizePredictor::Range GetPredictedRange() const;

    // Throws when the item cannot be reckoned (no preset, unknown length).
    static Proc::SizePredictor::Range Predict(const DataItem& item);
    // The same without an exception when the size cannot be reckoned (no preset, no length yet, a
    // still picture): the list asks this of every row that is still being analysed, where an
    // exception with its call stack cost a quarter of a millisecond each time.
    static boost::optional<Proc::SizePredictor::Range> TryPredict(const DataItem& item, const char** reason = nullptr);

private:
    mutable std::mutex m_mutex;
    std::vector<IItemSizePredictorObserver*> m_observers;
    std::shared_ptr<DataItem> m_item;
    int m_status = StatusIdle;
    Proc::SizePredictor::Range m_range;
};

} // namespace Ostrel
} // namespace Zelmar
