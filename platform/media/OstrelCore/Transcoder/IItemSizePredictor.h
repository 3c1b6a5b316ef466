#pragma once

#include "media/OstrelCore/Transcoder/IItemSizePredictorObserver.h"

#include <cstdint>
#include <memory>

namespace Zelmar {

class DataItem;

namespace Ostrel {

// Predicts the size of an item's output with its current preset and edits.
class IItemSizePredictor {
public:
    enum Status { StatusIdle = 0, StatusPredicting = 1, StatusReady = 2 };

    virtual void AddObserver(IItemSizePredictorObserver* observer) = 0;
    virtual void RemoveObserver(IItemSizePredictorObserver* observer) = 0;
    // Forgets a prediction in progress; no observer hears of it.
    virtual void Stop() = 0;
    virtual int GetStatus() const = 0;
    virtual void SetItem(const std::shared_ptr<DataItem>& item) = 0;
    // Observers hear the answer through OnPredictionFinished.
    virtual void Start() = 0;
    // Bytes; meaningful once the status is ready.
    virtual std::uint64_t GetPredictedSize() const = 0;
    virtual ~IItemSizePredictor() = default;
};

} // namespace Ostrel
} // namespace Zelmar
