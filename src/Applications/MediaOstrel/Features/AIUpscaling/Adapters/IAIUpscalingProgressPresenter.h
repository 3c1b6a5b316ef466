/*
 * Pushes the state of a run to the progress panel as an UpscalingProgress passed by reference; the
 * publisher base comes with an observer type that has no events.
 */
#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingProgressPresenterObserver.h"
#include "Features/AIUpscaling/UseCases/UpscalingProgress.h"
#include "base/Core/EventPublisher.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingProgressPresenter : public Core::EventPublisher<IAIUpscalingProgressPresenterObserver> {
public:
    ~IAIUpscalingProgressPresenter() override = default;
    virtual void SetProgress(const UseCases::UpscalingProgress& progress) = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
