#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectButtonsPresenterObserver.h"
#include "base/Core/EventPublisher.h"
#include "base/FilePath/ioPath.h"

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The buttons of the settings panel, by key.
enum EffectButton : int { Destination = 0, Upscale = 1, Stop = 2 };

// The action pages of the settings panel.
enum EffectActionPage : int { StopPage = 0, UpscalePage = 1 };

// Upscale, Stop and the output folder of the settings panel.
class IAIUpscalingEffectButtonsPresenter : public Core::EventPublisher<IAIUpscalingEffectButtonsPresenterObserver> {
public:
    ~IAIUpscalingEffectButtonsPresenter() override = default;
    virtual void SetActionPage(int page) = 0;
    virtual void SetButtonEnabled(int button, bool enabled) = 0;
    virtual ioPath GetDestinationPath() = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
