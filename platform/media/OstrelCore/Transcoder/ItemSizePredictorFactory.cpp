/*
 * Makes a new predictor object on each call and returns it through the common interface, so
 * callers pick a way of predicting without including either concrete class.
 */
#include "media/OstrelCore/Transcoder/ItemSizePredictorFactory.h"

#include "media/OstrelCore/Transcoder/ImageSizePredictor.h"
#include "media/OstrelCore/Transcoder/StreamSizePredictor.h"

namespace Zelmar {
namespace Ostrel {

std::shared_ptr<IItemSizePredictor> ItemSizePredictorFactory::CreateStreamSizePredictor() const
{
    return std::make_shared<StreamSizePredictor>();
}

std::shared_ptr<IItemSizePredictor> ItemSizePredictorFactory::CreateImageSizePredictor() const
{
    return std::make_shared<ImageSizePredictor>();
}

} // namespace Ostrel
} // namespace Zelmar
