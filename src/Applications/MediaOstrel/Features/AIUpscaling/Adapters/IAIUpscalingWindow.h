/*
 * Describes the tool's window to the code that drives it, without naming a widget class. The
 * driver sets the state and the busy flag here, shows or closes the window, and fetches the panels
 * through the getters to talk to them directly. News travels the other way through the observer:
 * window shown, closed, or a close asked for while busy.
 */
#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingWindowObserver.h"
#include "Features/AIUpscaling/UseCases/AIUpscalingWindowState.h"
#include "base/Core/EventPublisher.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace Gui {
namespace Adapters {
// A declaration is enough here, since a shared_ptr to an incomplete type may be returned; callers
// that use the panel include its header.
class ITimeScale;
}
} // namespace Gui
} // namespace Ostrel
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

class IAIUpscalingDragAndDropArea;
class IAIUpscalingTimelinePresenter;
class IAIUpscalingFrameViewerPresenter;
class IAIUpscalingEffectSettingsWindowPresenter;
class IAIUpscalingEffectButtonsPresenter;
class IAIUpscalingEffectPanelPresenter;
class IAIUpscalingProgressPresenter;

// The tool's window: switches its pages by the tool's state and hands its panels out. A busy
// window refuses to close.
class IAIUpscalingWindow : public Core::EventPublisher<IAIUpscalingWindowObserver> {
public:
    ~IAIUpscalingWindow() override = default;
    virtual void SetState(UseCases::AIUpscalingWindowState state) = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual bool IsBusy() = 0;
    virtual void Show() = 0;
    virtual bool Close() = 0;
    // Gui here is Ostrel::Gui, found by lookup from the enclosing namespaces; the top-level
    // Zelmar::Gui is a different namespace.
    virtual std::shared_ptr<Gui::Adapters::ITimeScale> GetTimeScale() = 0;
    virtual std::shared_ptr<IAIUpscalingDragAndDropArea> GetDragAndDropArea() = 0;
    virtual std::shared_ptr<IAIUpscalingTimelinePresenter> GetTimelinePresenter() = 0;
    virtual std::shared_ptr<IAIUpscalingFrameViewerPresenter> GetFrameViewerPresenter() = 0;
    virtual std::shared_ptr<IAIUpscalingEffectSettingsWindowPresenter> GetEffectSettingsWindowPresenter() = 0;
    virtual std::shared_ptr<IAIUpscalingEffectButtonsPresenter> GetEffectButtonsPresenter() = 0;
    virtual std::shared_ptr<IAIUpscalingEffectPanelPresenter> GetEffectPanelPresenter() = 0;
    virtual std::shared_ptr<IAIUpscalingProgressPresenter> GetProgressPresenter() = 0;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
