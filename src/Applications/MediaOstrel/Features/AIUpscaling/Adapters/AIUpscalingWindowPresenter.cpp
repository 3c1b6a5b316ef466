/*
 * Stands between the upscaling use case and the panels of its window. Calls from the use case go
 * down to the panel concerned, and events from the panels come up and are sent on to the
 * registered observers. The decisions are in SetState, which sets the controls for a state, and in
 * OnTimelinePositionChanged, which works out a time. State, position and range are not stored
 * here: the panels hold them, and the timeline is asked for its range when a fraction arrives.
 */
#include "Features/AIUpscaling/Adapters/AIUpscalingWindowPresenter.h"

#include "Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropPresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectButtonsPresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectPanelPresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingEffectSettingsWindowPresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingFrameViewerPresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingProgressPresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingTimeScalePresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingTimelinePresenter.h"
#include "Features/AIUpscaling/Adapters/IAIUpscalingWindow.h"
#include "Features/AIUpscaling/UseCases/AIUpscalingWindowState.h"

#include <algorithm>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

using Observer = UseCases::IAIUpscalingWindowPresenterObserver;

// Registration calls into every panel except the time scale, so those must not be null. The time
// scale raises no events handled here and is first used in SetTimeRange, which does not check it
// for null either.
AIUpscalingWindowPresenter::AIUpscalingWindowPresenter(std::shared_ptr<IAIUpscalingWindow> window,
    std::shared_ptr<IAIUpscalingTimelinePresenter> timeline,
    std::shared_ptr<IAIUpscalingFrameViewerPresenter> frameViewer,
    std::shared_ptr<IAIUpscalingTimeScalePresenter> timeScale, std::shared_ptr<IAIUpscalingDragAndDropPresenter> drop,
    std::shared_ptr<IAIUpscalingEffectSettingsWindowPresenter> scaleSettings,
    std::shared_ptr<IAIUpscalingEffectButtonsPresenter> actionButtons,
    std::shared_ptr<IAIUpscalingEffectPanelPresenter> actionsPanel,
    std::shared_ptr<IAIUpscalingProgressPresenter> progress)
    : m_window(std::move(window))
    , m_timeline(std::move(timeline))
    , m_frameViewer(std::move(frameViewer))
    , m_timeScale(std::move(timeScale))
    , m_drop(std::move(drop))
    , m_scaleSettings(std::move(scaleSettings))
    , m_actionButtons(std::move(actionButtons))
    , m_actionsPanel(std::move(actionsPanel))
    , m_progress(std::move(progress))
{
    // The cast names the one observer base this panel knows, as the class has eight of them. The
    // destructor must pass the same base pointer to take the registration back.
    m_window->RegisterEventHandler(static_cast<IAIUpscalingWindowObserver*>(this));
    m_timeline->RegisterEventHandler(static_cast<IAIUpscalingTimelinePresenterObserver*>(this));
    m_frameViewer->RegisterEventHandler(static_cast<IAIUpscalingFrameViewerPresenterObserver*>(this));
    m_drop->RegisterEventHandler(static_cast<IAIUpscalingDragAndDropPresenterObserver*>(this));
    m_scaleSettings->RegisterEventHandler(static_cast<IAIUpscalingEffectSettingsWindowPresenterObserver*>(this));
    m_actionButtons->RegisterEventHandler(static_cast<IAIUpscalingEffectButtonsPresenterObserver*>(this));
    m_actionsPanel->RegisterEventHandler(static_cast<IAIUpscalingEffectPanelPresenterObserver*>(this));
    m_progress->RegisterEventHandler(static_cast<IAIUpscalingProgressPresenterObserver*>(this));
}

// The panels are shared and may outlive this object, so each one must forget the pointer it was
// given before the object goes.
AIUpscalingWindowPresenter::~AIUpscalingWindowPresenter()
{
    m_window->UnregisterEventHandler(static_cast<IAIUpscalingWindowObserver*>(this));
    m_timeline->UnregisterEventHandler(static_cast<IAIUpscalingTimelinePresenterObserver*>(this));
    m_frameViewer->UnregisterEventHandler(static_cast<IAIUpscalingFrameViewerPresenterObserver*>(this));
    m_drop->UnregisterEventHandler(static_cast<IAIUpscalingDragAndDropPresenterObserver*>(this));
    m_scaleSettings->UnregisterEventHandler(static_cast<IAIUpscalingEffectSettingsWindowPresenterObserver*>(this));
    m_actionButtons->UnregisterEventHandler(static_cast<IAIUpscalingEffectButtonsPresenterObserver*>(this));
    m_actionsPanel->UnregisterEventHandler(static_cast<IAIUpscalingEffectPanelPresenterObserver*>(this));
    m_progress->UnregisterEventHandler(static_cast<IAIUpscalingProgressPresenterObserver*>(this));
    // Released in the reverse order of their declaration, the window last, after every
    // registration has been taken back.
    m_progress.reset();
    m_actionsPanel.reset();
    m_actionButtons.reset();
    m_scaleSettings.reset();
    m_drop.reset();
    m_timeScale.reset();
    m_frameViewer.reset();
    m_timeline.reset();
    m_window.reset();
}

void AIUpscalingWindowPresenter::RegisterEventHandler(Observer* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void AIUpscalingWindowPresenter::UnregisterEventHandler(Observer* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

// The three factors are switched together; no state allows just some of them.
void AIUpscalingWindowPresenter::SetScaleControlsEnabled(bool enabled)
{
    m_scaleSettings->SetControlEnabled(Upscale2x, enabled);
    m_scaleSettings->SetControlEnabled(Upscale4x, enabled);
    m_scaleSettings->SetControlEnabled(Upscale8x, enabled);
}

// Clears what an earlier run left on the progress panel, through the same call that reports real
// progress.
void AIUpscalingWindowPresenter::ResetProgress()
{
    m_progress->SetProgress(UseCases::UpscalingProgress { 0, 0 });
}

// The window hears of the new state first, then the controls follow. Each case sets only what it
// names, so anything else keeps the value from the state before.
void AIUpscalingWindowPresenter::SetState(int state)
{
    m_window->SetState(static_cast<UseCases::AIUpscalingWindowState>(state));
    switch (state) {
    // Without a file there is nothing to upscale, but the folder and the factor can already be
    // chosen. This is the only state that hides the resolution warning by itself.
    case UseCases::Empty:
        SetResolutionWarningVisible(false);
        m_actionButtons->SetActionPage(UpscalePage);
        m_actionButtons->SetButtonEnabled(Upscale, false);
        m_actionButtons->SetButtonEnabled(Destination, true);
        SetScaleControlsEnabled(true);
        m_actionsPanel->SetDeleteEnabled(true);
        break;
    case UseCases::Ready:
        ResetProgress();
        m_actionButtons->SetButtonEnabled(Upscale, true);
        m_actionButtons->SetButtonEnabled(Destination, true);
        SetScaleControlsEnabled(true);
        m_actionsPanel->SetDeleteEnabled(true);
        break;
    // Stop takes the place of Upscale, and whatever could change the job while it runs is locked:
    // folder, factor and file. The progress is not reset here, and the frame viewer's waiting
    // display is ended.
    case UseCases::Upscaling:
        m_frameViewer->StopProgress();
        m_actionButtons->SetActionPage(StopPage);
        m_actionButtons->SetButtonEnabled(Destination, false);
        SetScaleControlsEnabled(false);
        m_actionsPanel->SetDeleteEnabled(false);
        break;
    // Upscale and Delete wait for the preview, while the factor and the folder stay open to
    // change.
    case UseCases::PreviewLoading:
        ResetProgress();
        m_actionButtons->SetButtonEnabled(Upscale, false);
        m_actionButtons->SetButtonEnabled(Destination, true);
        SetScaleControlsEnabled(true);
        m_actionsPanel->SetDeleteEnabled(false);
        break;
    // Only Upscale is blocked. The factor controls stay enabled so that the user can pick a
    // smaller one, and the file can still be removed.
    case UseCases::OutputTooLarge:
        ResetProgress();
        m_actionButtons->SetButtonEnabled(Upscale, false);
        m_actionButtons->SetButtonEnabled(Destination, true);
        SetScaleControlsEnabled(true);
        m_actionsPanel->SetDeleteEnabled(true);
        break;
    // An unknown value has already reached the window but leaves the controls as they are.
    default:
        break;
    }
}

// Both get the same range, so that the labels match the timeline. OnTimelinePositionChanged later
// reads this range back from the timeline.
void AIUpscalingWindowPresenter::SetTimeRange(std::int64_t startUs, std::int64_t endUs)
{
    m_timeline->SetTimeRange(startUs, endUs);
    m_timeScale->SetTimeRange(startUs, endUs);
}

// Takes a time, whereas the timeline reports its own moves as a fraction of the range.
void AIUpscalingWindowPresenter::SetPosition(std::int64_t positionUs)
{
    m_timeline->SetPlaybackPosition(positionUs);
}

void AIUpscalingWindowPresenter::SetScaleFactor(Entity::ScaleFactor scale)
{
    m_scaleSettings->SetScaleFactor(scale);
}

// Shown or hidden on request of the use case; apart from Empty, no state touches it.
void AIUpscalingWindowPresenter::SetResolutionWarningVisible(bool visible)
{
    m_scaleSettings->SetControlVisible(ResolutionWarning, visible);
}

void AIUpscalingWindowPresenter::SetAddFileFolder(const ioPath& folder)
{
    m_drop->SetAddFileFolder(folder);
}

void AIUpscalingWindowPresenter::SetInputFrame(const QImage& frame)
{
    m_frameViewer->SetInputFrame(frame);
}

void AIUpscalingWindowPresenter::SetOutputFrame(const QImage& frame)
{
    m_frameViewer->SetOutputFrame(frame);
}

void AIUpscalingWindowPresenter::ClearOutputFrame()
{
    m_frameViewer->ClearOutputFrame();
}

void AIUpscalingWindowPresenter::SetInputResolution(Size size)
{
    m_frameViewer->SetInputResolution(size);
}

void AIUpscalingWindowPresenter::SetOutputResolution(Size size)
{
    m_frameViewer->SetOutputResolution(size);
}

// Ended by StopFrameProgress or by a change to the Upscaling state.
void AIUpscalingWindowPresenter::StartFrameProgress()
{
    m_frameViewer->StartProgress();
}

void AIUpscalingWindowPresenter::StopFrameProgress()
{
    m_frameViewer->StopProgress();
}

// Asked of the buttons panel on each call, so no copy here can go stale.
ioPath AIUpscalingWindowPresenter::GetDestinationPath()
{
    return m_actionButtons->GetDestinationPath();
}

void AIUpscalingWindowPresenter::SetProgress(const UseCases::UpscalingProgress& progress)
{
    m_progress->SetProgress(progress);
}

void AIUpscalingWindowPresenter::SetFileGroups(const std::vector<std::string>& groups)
{
    m_drop->SetFileGroups(groups);
}

// Taken by value and moved on, so the functor is not copied a second time.
void AIUpscalingWindowPresenter::SetTranslateFunctor(std::function<std::string(const std::string&)> translate)
{
    m_drop->SetTranslateFunctor(std::move(translate));
}

void AIUpscalingWindowPresenter::SetFormatExtensionListFunctor(
    std::function<std::vector<std::string>(const std::string&)> list)
{
    m_drop->SetFormatExtensionListFunctor(std::move(list));
}

void AIUpscalingWindowPresenter::SetFormatExtensionTipFunctor(std::function<std::string(const std::string&)> tip)
{
    m_drop->SetFormatExtensionTipFunctor(std::move(tip));
}

void AIUpscalingWindowPresenter::Show()
{
    m_window->Show();
}

// The window's answer is returned as it is; observers learn of the closing through OnWindowClosed,
// not from this call.
bool AIUpscalingWindowPresenter::Close()
{
    return m_window->Close();
}

void AIUpscalingWindowPresenter::SetBusy(bool busy)
{
    m_window->SetBusy(busy);
}

bool AIUpscalingWindowPresenter::IsBusy()
{
    return m_window->IsBusy();
}

void AIUpscalingWindowPresenter::OnWindowShown()
{
    m_observers.Notify(&Observer::OnWindowShown);
}

// Only passed on: whether to stop the work and close is left to the observers.
void AIUpscalingWindowPresenter::OnCloseRequestedWhileBusy()
{
    m_observers.Notify(&Observer::OnCloseRequestedWhileBusy);
}

void AIUpscalingWindowPresenter::OnWindowClosed()
{
    m_observers.Notify(&Observer::OnWindowClosed);
}

// Maps the fraction linearly onto the range. From 2000000 to 10000000 us, 0.25 gives 8000000 *
// 0.25 + 2000000 = 4000000 us.
void AIUpscalingWindowPresenter::OnTimelinePositionChanged(double fraction)
{
    const std::int64_t end = m_timeline->GetEndTime();
    const std::int64_t start = m_timeline->GetStartTime();
    // Computed in double and cut to whole microseconds towards zero.
    auto time = static_cast<std::int64_t>(static_cast<double>(end - start) * fraction + static_cast<double>(start));
    // Keeps a fraction outside 0 to 1 within the range: 1.1 in the example gives 10800000 and is
    // held at 10000000. std::clamp needs its lower bound first, so min and max order the ends even
    // if start lies after end.
    time = std::clamp(time, std::min(start, end), std::max(start, end));
    m_observers.Notify(&Observer::OnPositionChanged, time);
}

// The path goes on unchecked; the observers decide whether the file can be used.
void AIUpscalingWindowPresenter::OnFileChosen(const ioPath& path)
{
    m_observers.Notify(&Observer::OnFileChosen, path);
}

// The factor controls are not updated here; the use case does that through SetScaleFactor.
void AIUpscalingWindowPresenter::On2xUpscaleClicked()
{
    m_observers.Notify(&Observer::On2xUpscaleClicked);
}

void AIUpscalingWindowPresenter::On4xUpscaleClicked()
{
    m_observers.Notify(&Observer::On4xUpscaleClicked);
}

void AIUpscalingWindowPresenter::On8xUpscaleClicked()
{
    m_observers.Notify(&Observer::On8xUpscaleClicked);
}

void AIUpscalingWindowPresenter::OnUpscaleClicked()
{
    m_observers.Notify(&Observer::OnUpscaleClicked);
}

// The Stop page stays up after the click, since the buttons change only when the use case calls
// SetState.
void AIUpscalingWindowPresenter::OnStopClicked()
{
    m_observers.Notify(&Observer::OnStopClicked);
}

void AIUpscalingWindowPresenter::OnDestinationDirectoryChanged(const ioPath& folder)
{
    m_observers.Notify(&Observer::OnDestinationDirectoryChanged, folder);
}

// Nothing is cleared here. The use case has to answer with the calls that empty the view, such as
// SetState and ClearOutputFrame.
void AIUpscalingWindowPresenter::OnDeleteFileClicked()
{
    m_observers.Notify(&Observer::OnDeleteFileClicked);
}

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
