/*
 * Carries a predictor's outcome to its listeners; ImageSizePredictor makes this call from its
 * worker thread.
 */
#pragma once

#include <cstdint>

namespace Zelmar {
namespace Ostrel {

class IItemSizePredictorObserver {
public:
    virtual void OnPredictionFinished(bool success, std::uint64_t predictedSize) = 0;
    virtual ~IItemSizePredictorObserver() = default;
};

} // namespace Ostrel
} // namespace Zelmar
