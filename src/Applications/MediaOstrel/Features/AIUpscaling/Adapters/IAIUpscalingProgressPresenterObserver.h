#pragma once

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The progress panel reports nothing; the type exists so that the presenter can register.
class IAIUpscalingProgressPresenterObserver {
public:
    virtual ~IAIUpscalingProgressPresenterObserver() = default;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
