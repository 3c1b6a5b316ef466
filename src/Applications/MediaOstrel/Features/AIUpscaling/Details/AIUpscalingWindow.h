#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingWindow.h"
#include "base/Core/EventHandlerList.h"
#include "ui/WidgetKit/ZFrame.h"

#include <memory>

class QStackedWidget;

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

class AIUpscalingActionsPanel;
class AIUpscalingDragAndDropArea;
class AIUpscalingEffectSettingsWindow;
class AIUpscalingFrameViewer;
class AIUpscalingProgressWindow;
class AIUpscalingTimeline;

// The tool's own top-level, application-modal window: the drop page or the preview with the
// timeline or the progress, and the settings panel beside them. A passive view; a busy window
// refuses to close and says so.
class AIUpscalingWindow : public ZFrame, public Adapters::IAIUpscalingWindow {
    Q_OBJECT
public:
    explicit AIUpscalingWindow(QWidget* parent = nullptr);
    ~AIUpscalingWindow() override;

    void RegisterEventHandler(Adapters::IAIUpscalingWindowObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingWindowObserver* observer) override;
    void SetState(UseCases::AIUpscalingWindowState state) override;
    void SetBusy(bool busy) override;
    bool IsBusy() override;
    void Show() override;
    bool Close() override;
    std::shared_ptr<Gui::Adapters::ITimeScale> GetTimeScale() override;
    std::shared_ptr<Adapters::IAIUpscalingDragAndDropArea> GetDragAndDropArea() override;
    std::shared_ptr<Adapters::IAIUpscalingTimelinePresenter> GetTimelinePresenter() override;
    std::shared_ptr<Adapters::IAIUpscalingFrameViewerPresenter> GetFrameViewerPresenter() override;
    std::shared_ptr<Adapters::IAIUpscalingEffectSettingsWindowPresenter> GetEffectSettingsWindowPresenter() override;
    std::shared_ptr<Adapters::IAIUpscalingEffectButtonsPresenter> GetEffectButtonsPresenter() override;
    std::shared_ptr<Adapters::IAIUpscalingEffectPanelPresenter> GetEffectPanelPresenter() override;
    std::shared_ptr<Adapters::IAIUpscalingProgressPresenter> GetProgressPresenter() override;

    // The widgets themselves, for tests and the style sheet's sake.
    QStackedWidget* GetMainStack() const;
    QStackedWidget* GetInnerStack() const;
    AIUpscalingDragAndDropArea* GetDropAreaWidget() const;
    AIUpscalingEffectSettingsWindow* GetSettingsWidget() const;
    AIUpscalingFrameViewer* GetFrameViewerWidget() const;
    AIUpscalingTimeline* GetTimelineWidget() const;
    AIUpscalingActionsPanel* GetActionsPanelWidget() const;
    AIUpscalingProgressWindow* GetProgressWidget() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Core::EventHandlerList<Adapters::IAIUpscalingWindowObserver, Core::SyncExecutePolicy> m_observers;
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
