#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace UseCases {

// The tool's use case tells nobody anything yet; the type keeps its publisher side in shape.
class IAIUpscalingInteractorObserver {
public:
    virtual ~IAIUpscalingInteractorObserver() = default;
};

} // namespace UseCases
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
