#pragma once

#include "Features/AIUpscaling/Entities/IItemEditorPublisher.h"
#include "base/Core/EventPublisher.h"

namespace Zelmar {
namespace Ostrel {
namespace Entities {

// The editor panel that hosts a feature, as the feature sees it. GUI thread only.
class IItemEditor : public Core::EventPublisher<IItemEditorPublisher> {
public:
    // The buttons of SetButtonState.
    enum Button { ResetButton = 0, ApplyButton = 1 };

    ~IItemEditor() override = default;

    virtual bool IsApplied() = 0;
    virtual void NotifyItemChanged() = 0;
    // Other button values are ignored.
    virtual void SetButtonState(int button, bool enabled) = 0;
    virtual void Apply() = 0;
    // Tell every observer.
    virtual void NotifyReset() = 0;
    virtual void NotifyEditorClosed() = 0;
    virtual void SetControlsEnabled(bool enabled) = 0;
};

} // namespace Entities
} // namespace Ostrel
} // namespace Zelmar
