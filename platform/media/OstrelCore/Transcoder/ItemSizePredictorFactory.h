#pragma once

#include "media/OstrelCore/Transcoder/IItemSizePredictor.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {

class ItemSizePredictorFactory {
public:
    // A predictor that reckons from the output streams' bitrates and the output's length.
    std::shared_ptr<IItemSizePredictor> CreateStreamSizePredictor() const;
    // A predictor that makes a still picture's output to measure it.
    std::shared_ptr<IItemSizePredictor> CreateImageSizePredictor() const;
};

} // namespace Ostrel
} // namespace Zelmar
