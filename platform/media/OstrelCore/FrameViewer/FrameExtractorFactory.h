#pragma once

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Details {
class FrameExtractor;
}

namespace Adapters {

// Makes the frame extractors of the frame viewer, one per opened item.
class FrameExtractorFactory {
public:
    FrameExtractorFactory();
    virtual ~FrameExtractorFactory();

    virtual std::unique_ptr<Details::FrameExtractor> CreateFrameExtractor() const;
};

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
