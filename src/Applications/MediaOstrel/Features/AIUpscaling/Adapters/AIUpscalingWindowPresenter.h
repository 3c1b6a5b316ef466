/*
 * Declares one object that is the use case's view of the whole window and at the same time the
 * listener of its panels. The use case calls the first group of overrides, and the panels call the
 * second, whose results leave through the observer list. The panels are shared with whoever
 * created them, so construction and destruction pair each registration with its removal. All
 * methods rely on the panels passed to the constructor, which are not replaced later.
 */
#pragma once

#include "Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropPresenterObserver.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectButtonsPresenterObserver.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectPanelPresenterObserver.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectSettingsWindowPresenterObserver.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingFrameViewerPresenterObserver.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingProgressPresenterObserver.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingTimelinePresenterObserver.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingWindowObserver.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingWindowPresenter.h"
#include "base/Core/EventHandlerList.h"

#include <memory>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// Forward declarations are enough for the shared pointers below; the source file includes the full
// interfaces.
class IAIUpscalingWindow;
class IAIUpscalingTimelinePresenter;
class IAIUpscalingFrameViewerPresenter;
class IAIUpscalingTimeScalePresenter;
class IAIUpscalingDragAndDropPresenter;
class IAIUpscalingEffectSettingsWindowPresenter;
class IAIUpscalingEffectButtonsPresenter;
class IAIUpscalingEffectPanelPresenter;
class IAIUpscalingProgressPresenter;

// Drives the tool's window and panels for the use case and passes their events on: decides which
// controls each state enables and turns a timeline fraction into a time. GUI thread only.
class AIUpscalingWindowPresenter : public UseCases::IAIUpscalingWindowPresenter,
                                   public IAIUpscalingWindowObserver,
                                   public IAIUpscalingTimelinePresenterObserver,
                                   public IAIUpscalingFrameViewerPresenterObserver,
                                   public IAIUpscalingDragAndDropPresenterObserver,
                                   public IAIUpscalingEffectSettingsWindowPresenterObserver,
                                   public IAIUpscalingEffectButtonsPresenterObserver,
                                   public IAIUpscalingEffectPanelPresenterObserver,
                                   public IAIUpscalingProgressPresenterObserver {
public:
    // Stores the panels and registers with all of them but the time scale, so events can arrive as
    // soon as it returns.
    AIUpscalingWindowPresenter(std::shared_ptr<IAIUpscalingWindow> window,
        std::shared_ptr<IAIUpscalingTimelinePresenter> timeline,
        std::shared_ptr<IAIUpscalingFrameViewerPresenter> frameViewer,
        std::shared_ptr<IAIUpscalingTimeScalePresenter> timeScale,
        std::shared_ptr<IAIUpscalingDragAndDropPresenter> drop,
        std::shared_ptr<IAIUpscalingEffectSettingsWindowPresenter> scaleSettings,
        std::shared_ptr<IAIUpscalingEffectButtonsPresenter> actionButtons,
        std::shared_ptr<IAIUpscalingEffectPanelPresenter> actionsPanel,
        std::shared_ptr<IAIUpscalingProgressPresenter> progress);
    // Takes back the registrations before it lets the panels go.
    ~AIUpscalingWindowPresenter() override;
    // The panels hold the address of this object, and a copy would not be registered with them,
    // yet its destructor would unregister.
    AIUpscalingWindowPresenter(const AIUpscalingWindowPresenter&) = delete;
    AIUpscalingWindowPresenter& operator=(const AIUpscalingWindowPresenter&) = delete;

    // IAIUpscalingWindowPresenter
    void RegisterEventHandler(UseCases::IAIUpscalingWindowPresenterObserver* observer) override;
    // Observers are held as plain pointers, so one that is destroyed earlier must be unregistered
    // first.
    void UnregisterEventHandler(UseCases::IAIUpscalingWindowPresenterObserver* observer) override;
    // Expects a value of UseCases::AIUpscalingWindowState passed as an int; other values change no
    // controls.
    void SetState(int state) override;
    // In microseconds. Set it before fractions from the timeline are to be turned into times.
    void SetTimeRange(std::int64_t startUs, std::int64_t endUs) override;
    void SetPosition(std::int64_t positionUs) override;
    void SetScaleFactor(Entity::ScaleFactor scale) override;
    // Independent of SetState, except that the Empty state hides the warning.
    void SetResolutionWarningVisible(bool visible) override;
    void SetAddFileFolder(const ioPath& folder) override;
    void SetInputFrame(const QImage& frame) override;
    // Replaces the processed picture only; the input frame has its own setter, and
    // ClearOutputFrame removes this one alone.
    void SetOutputFrame(const QImage& frame) override;
    void ClearOutputFrame() override;
    void SetInputResolution(Size size) override;
    void SetOutputResolution(Size size) override;
    void StartFrameProgress() override;
    void StopFrameProgress() override;
    ioPath GetDestinationPath() override;
    // Also overwritten with zeros by SetState for Ready, PreviewLoading and OutputTooLarge.
    void SetProgress(const UseCases::UpscalingProgress& progress) override;
    void SetFileGroups(const std::vector<std::string>& groups) override;
    // This functor and the two below go to the drop presenter, which needs them for its open-file
    // dialog; nothing is kept here.
    void SetTranslateFunctor(std::function<std::string(const std::string&)> translate) override;
    void SetFormatExtensionListFunctor(std::function<std::vector<std::string>(const std::string&)> list) override;
    void SetFormatExtensionTipFunctor(std::function<std::string(const std::string&)> tip) override;
    void Show() override;
    bool Close() override;
    // The flag lives in the window, which is also where IsBusy reads it.
    void SetBusy(bool busy) override;
    bool IsBusy() override;

    // The panels' events.
    void OnWindowShown() override;
    // Comes instead of a closing when the window is asked to close during work.
    void OnCloseRequestedWhileBusy() override;
    void OnWindowClosed() override;
    // The fraction counts from the start of the range: 0 is its start, 1 its end. Observers
    // receive microseconds.
    void OnTimelinePositionChanged(double fraction) override;
    void OnFileChosen(const ioPath& path) override;
    void On2xUpscaleClicked() override;
    void On4xUpscaleClicked() override;
    void On8xUpscaleClicked() override;
    void OnUpscaleClicked() override;
    void OnStopClicked() override;
    // An empty folder is passed on unchanged and keeps its special meaning.
    void OnDestinationDirectoryChanged(const ioPath& folder) override;
    void OnDeleteFileClicked() override;

private:
    // Used by SetState alone, to lock or free all the factors at once.
    void SetScaleControlsEnabled(bool enabled);
    void ResetProgress();

    // Declared before the panels and so destroyed after them.
    Core::EventHandlerList<UseCases::IAIUpscalingWindowPresenterObserver, Core::SyncExecutePolicy> m_observers;
    // The destructor releases the panels from the last to this one, so keep both orders in step
    // when adding a panel.
    std::shared_ptr<IAIUpscalingWindow> m_window;
    std::shared_ptr<IAIUpscalingTimelinePresenter> m_timeline;
    std::shared_ptr<IAIUpscalingFrameViewerPresenter> m_frameViewer;
    // The one panel without an observer base in this class: it only receives the range.
    std::shared_ptr<IAIUpscalingTimeScalePresenter> m_timeScale;
    std::shared_ptr<IAIUpscalingDragAndDropPresenter> m_drop;
    std::shared_ptr<IAIUpscalingEffectSettingsWindowPresenter> m_scaleSettings;
    std::shared_ptr<IAIUpscalingEffectButtonsPresenter> m_actionButtons;
    std::shared_ptr<IAIUpscalingEffectPanelPresenter> m_actionsPanel;
    std::shared_ptr<IAIUpscalingProgressPresenter> m_progress;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
