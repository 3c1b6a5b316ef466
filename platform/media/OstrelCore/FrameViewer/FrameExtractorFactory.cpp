/*
 * Hands the caller sole ownership of a new extractor on each call; it has no file yet, so Init
 * must succeed before frames are requested.
 */
#include "media/OstrelCore/FrameViewer/FrameExtractorFactory.h"

#include "media/OstrelCore/FrameViewer/FrameExtractor.h"

namespace Zelmar {
namespace Ostrel {
namespace Adapters {

FrameExtractorFactory::FrameExtractorFactory() = default;

FrameExtractorFactory::~FrameExtractorFactory() = default;

std::unique_ptr<Details::FrameExtractor> FrameExtractorFactory::CreateFrameExtractor() const
{
    return std::make_unique<Details::FrameExtractor>();
}

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
