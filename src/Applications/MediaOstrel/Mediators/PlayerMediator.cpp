/*
 * Ties one player and the effect editor to a single window and a single current item. A request
 * first selects the item, then works out whether the output view is possible, and then shows the
 * window as a player or as an editor; in the editor the activated tool settles the view. View
 * changes go to the player controller and mostly end in NeedRebuildNet, which asks it to rebuild.
 * A current uid of 0 means that there is no item, and removal or a blocked interface leads back to
 * it. The output availability and the active tool are kept between calls, so they have to be
 * brought up to date before a view is chosen.
 */
#include "Mediators/PlayerMediator.h"

#include "Effect/EffectController.h"
#include "Effect/EffectsToolBar.h"
#include "Effect/EffectsToolBarButton.h"
#include "Effect/PreviewItemSource.h"
#include "Effect/SettingsWidgets/TrimToolPanel.h"
#include "Mediators/EffectMediator.h"

#include "Constants/EffectKeys.h"
#include "Constants/ToolViewModes.h"
#include "Effect/PlayerWidget.h"
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "MainWindow/MainForm.h"
#include "Player/PlayerControlPanel.h"
#include "Player/PlayerController.h"
#include "Player/Snapshot.h"
#include "Statistics/PlayerStatistics.h"
#include "Utils/HotkeyManagerInstance.h"

#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "media/FormatConfig/FormatFunctions.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/DataItemStatus.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/Settings.h"
#include "ui/Hotkey/HotkeyListener.h"
#include "ui/Hotkey/HotkeyManager.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/LibraryPath.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <glog/logging.h>
#include <set>

namespace Zelmar {

using Ostrel::Adapters::PlayerToolbarControl;
namespace Keys = Ostrel::EffectKeys;

// Settings that are not passed in are taken from the application and may still be null; the
// methods here test for that before each use. The order of construction is fixed: the effect
// mediator supplies the window, and the window supplies the panel and the area that the player
// controller is attached to.
PlayerMediator::PlayerMediator(
    MainForm* form, IDataItemSourceChangeable& source, std::shared_ptr<App::ISettingsManager> settings)
    : QObject(nullptr)
    , m_form(form)
    , m_source(source)
    , m_settings(std::move(settings))
{
    if (!m_settings) {
        if (App::Application* application = App::Application::Instance()) {
            m_settings = application->GetSettingsManager();
        }
    }
    // The editor window is the effect controller's; the player shows its files in it too.
    m_effectMediator = std::make_unique<EffectMediator>(m_source, form, m_settings);
    m_window = m_effectMediator->GetEffectController()->GetPlayerWidget();
    PlayerControlPanel* panel = m_window->GetPlaybackControlPanel();

    if (m_form) {
        connect(m_form, &MainForm::WidgetModelItemRemoved, this, &PlayerMediator::OnItemAboutToRemove);
        connect(m_form, &MainForm::BlockInterfaceSignal, this, &PlayerMediator::OnBlockInterface);
        connect(m_form, &MainForm::ShowPlayer, this, [this] {
            // The row's play button selects its item just before it asks for the player.
            OnItemClicked(m_form->GetCurrentItemUid());
            OnShowPlayer();
        });
    }
    connect(panel, &PlayerControlPanel::PlayerViewModeChanged, this, &PlayerMediator::OnPlayerViewModeChanged);
    // The toolbar reports its buttons to OnControlClicked through this registration, which the
    // destructor takes back.
    panel->GetPlayerToolbar()->RegisterEventHandler(this);

    // The preview plays the editor's working copy of the item it edits: edits show before Apply.
    auto* preview = new PreviewItemSource(m_source, m_effectMediator->GetEffectController().get(), this);
    // Uids given to the controller are looked up in the preview source, while CurrentItem asks the
    // list itself. The availability of the output view and the choice of tool therefore rest on
    // the listed item, not on the working copy.
    m_playerController = std::make_shared<PlayerController>(*preview, m_settings);
    m_playerController->SetParentFrame(m_window->GetPlayerStackedWidget());
    m_playerController->SetControlPanel(panel);
    m_playerController->Initialize();

    m_hotkeyManager = Ostrel::GetHotkeyManager();
    // An event filter sees just the events of the object it is installed on, so the video frame
    // and the window both need it for the shortcuts to work in either.
    if (QObject* frame = m_playerController->GetPlayerFrame()) {
        frame->installEventFilter(m_hotkeyManager.get());
    }
    m_window->installEventFilter(m_hotkeyManager.get());
    m_hotkeyManager->InitHotkeysFromQWidget(m_window);
    m_exitFullscreen = std::make_shared<App::HotkeyListener>();
    // Esc is registered once and stays bound; OnGoWindowed ignores it when the player is not in
    // full screen.
    m_hotkeyManager->AddAction("ExitFullscreen", m_exitFullscreen, tr("Exit fullscreen"));
    m_hotkeyManager->AddSequence("ExitFullscreen", QStringLiteral("Esc"));
    connect(m_exitFullscreen.get(), &App::HotkeyListener::triggered, this, &PlayerMediator::OnGoWindowed);

    connect(m_playerController.get(), &PlayerController::FullscreenStateChanged, this,
        &PlayerMediator::OnToggleFullScreenMode);
    connect(
        m_playerController.get(), &PlayerController::PlayingFileChanged, this, &PlayerMediator::OnPlayingFileChanged);
    connect(m_playerController.get(), &PlayerController::InputFileIOError, this, &PlayerMediator::OnInputFileIOError);
    connect(m_playerController.get(), &PlayerController::PlaybackError, this, &PlayerMediator::OnPlaybackError);
    connect(panel, &PlayerControlPanel::TranscodingRangeChanged, m_playerController.get(),
        &PlayerController::changeTranscodingRange);
    connect(this, &PlayerMediator::NeedRebuildNet, m_playerController.get(), &PlayerController::OnNeedRebuildNet);
    connect(m_window, &PlayerWidget::PlayerChangeViewModeRequest, this, &PlayerMediator::OnViewModeRequested);
    // Slots run in the order they were connected, so playback is paused before
    // OnPlayerCloseRequest leaves full screen.
    connect(m_window, &PlayerWidget::PlayerCloseRequest, m_playerController.get(), &PlayerController::PausePlayback);
    connect(m_window, &PlayerWidget::PlayerCloseRequest, this, &PlayerMediator::OnPlayerCloseRequest);
    connect(
        m_window, &PlayerWidget::PlayerAreaResized, m_playerController.get(), &PlayerController::OnPlayerWidgetResized);
    connect(m_window, &PlayerWidget::PlayerAreaResized, this, &PlayerMediator::OnPlayerAreaResized);

    const std::shared_ptr<EffectController> effects = m_effectMediator->GetEffectController();
    effects->GetTrimPanel()->ConnectPlayer(m_playerController.get());
    effects->SetPlayerEffectCoordinator(m_playerController->GetEffectCoordinator());
    connect(m_playerController.get(), &PlayerController::RequestEffectSettings, m_effectMediator.get(),
        &EffectMediator::ResendActiveEffectSettings);
    // Connected ahead of the forwarding signal, so those who listen to this class's
    // EffectActivated hear of a tool after its view has been set.
    connect(m_effectMediator.get(), &EffectMediator::EffectActivated, this, &PlayerMediator::OnToolActivated);
    connect(m_effectMediator.get(), &EffectMediator::EffectActivated, this, &PlayerMediator::EffectActivated);
    connect(m_effectMediator.get(), &EffectMediator::NeedRebuildNet, this, &PlayerMediator::NeedRebuildNet);
    connect(effects.get(), &EffectController::ResetActiveChanged, this, &PlayerMediator::OnResetActiveChanged);
    connect(effects.get(), &EffectController::ItemChanged, this, &PlayerMediator::OnEditorItemChanged);
    if (m_form) {
        connect(m_form, &MainForm::ShowEditor, this, [this] {
            OnItemClicked(m_form->GetCurrentItemUid());
            OnShowEditor();
        });
    }

    // The crop tool switches the view after an apply: only the output stays the output.
    Ostrel::Adapters::PlayerWindowPresenter::Instance().SetSwitchPlayerModeCallback(
        [this](Ostrel::UseCases::IPlayerWindowPresenter::PlayerMode requested) {
            const PlayerViewMode mode = requested == Ostrel::UseCases::IPlayerWindowPresenter::Output
                ? PlayerViewModeOutput
                : PlayerViewModeInput;
            // The signal updates the window's own view switch, and ApplyViewMode then changes the
            // player; the two go together wherever the view is changed from code.
            emit m_window->PlayerViewModeChecked(mode);
            ApplyViewMode(mode);
        });
    emit m_window->PlayerViewModeChecked(PlayerViewModeOutput);
}

PlayerMediator::~PlayerMediator()
{
    // The callback sits in a shared presenter and captures this object, so it must not stay there
    // after it.
    Ostrel::Adapters::PlayerWindowPresenter::Instance().SetSwitchPlayerModeCallback(nullptr);
    if (m_window) {
        m_window->GetPlaybackControlPanel()->GetPlayerToolbar()->UnregisterEventHandler(this);
        m_window->removeEventFilter(m_hotkeyManager.get());
        // The slots use m_playerController without a test. The window has to be cut off before the
        // controller is reset below, or closing it could call into a player that is gone.
        m_window->disconnect(this);
    }
    if (m_hotkeyManager) {
        // The frame is reached through the controller, so the filter comes off while the
        // controller still exists.
        if (QObject* frame = m_playerController->GetPlayerFrame()) {
            frame->removeEventFilter(m_hotkeyManager.get());
        }
        m_hotkeyManager->RemoveAction("ExitFullscreen", m_exitFullscreen.get());
    }
    // The engine stops before the window and its video surface go.
    m_playerController.reset();
    m_effectMediator.reset();
}

// Null both when nothing is selected and when the list no longer has the selected file, so callers
// test the result rather than the uid.
std::shared_ptr<DataItem> PlayerMediator::CurrentItem() const
{
    return m_currentItemUid ? m_source.GetItem(m_currentItemUid) : nullptr;
}

// Without an output view the answer is the input view whatever the tool. Otherwise the tool's
// table entry decides, and it may answer differently once the effect has been applied.
PlayerViewMode PlayerMediator::ViewModeForTool(const std::string& toolId, bool effectApplied, bool outputAvailable)
{
    if (!outputAvailable) {
        return PlayerViewModeInput;
    }
    return PlayerViewMode(Ostrel::FindToolViewModes(toolId).ViewModeOnOpen(effectApplied));
}

// Decides whether the chosen format can show what the source holds; without an item or a preset it
// cannot. A video with sound converted to "mp3" matches none of the refusals below and keeps its
// output view, while the same video without an audio stream meets the last one and loses it. A
// picture converted to a picture passes, because the first refusal leaves out image sources.
void PlayerMediator::ComputeOutputViewAvailability()
{
    const std::shared_ptr<DataItem> item = CurrentItem();
    if (!item || !item->GetPreset()) {
        m_outputViewAvailable = false;
        return;
    }
    const Conf::IPresetPtr preset = item->GetPreset();
    const std::string container = item->GetSourceMetadata().formatName;
    // The output's container names its format ("image2", "mp3", "gif" ...).
    const std::string format = preset->GetContainer();
    const bool hasVideo = !item->GetVideoStreamsInfo().empty();
    // This means no more than "no video stream", so a source with no streams at all counts as
    // well.
    const bool audioOnly = !hasVideo;
    const bool containerIsImage = OstrelCore::IsImageFormat(container);
    const bool formatIsImage = OstrelCore::IsImageFormat(format);
    const bool formatIsAudio = Conf::IsAudioContainer(format);
    m_outputViewAvailable = !((hasVideo && !containerIsImage && formatIsImage) || (audioOnly && formatIsImage)
        || (containerIsImage && formatIsAudio) || (audioOnly && format == Conf::IFormatFile::FORMAT_GIF)
        || (item->GetAudioStreamsInfo().empty() && formatIsAudio));
}

void PlayerMediator::ApplyViewMode(PlayerViewMode mode)
{
    if (mode == PlayerViewModeNone) {
        LOG(WARNING) << "Not valid PlayerViewMode";
    }
    // The visible effects and the mode are both set before the rebuild is asked for, so that it
    // works with the new values. Nothing is saved here, which keeps switches made by a tool out of
    // the stored view mode.
    m_playerController->UpdateVisibleEffects(m_activeToolId, mode);
    m_playerController->SetViewMode(mode);
    emit NeedRebuildNet();
}

void PlayerMediator::UpdateWindowTitle()
{
    if (m_window) {
        m_window->setWindowTitle(m_windowTitle);
    }
}

void PlayerMediator::ReopenCurrentItem()
{
    if (m_currentItemUid) {
        m_playerController->OpenItem(m_currentItemUid, false, true);
    }
}

void PlayerMediator::OnTranscodingStarting()
{
    m_playerController->StopPlayback();
}

// The preset's container is one half of the availability test, so the result is worked out again:
// moving a silent video from a video format to "mp3" turns it off. The window's switch is not
// touched here; the new value is read when a tool is next activated.
void PlayerMediator::OnPresetConfigured()
{
    if (!m_currentItemUid) {
        return;
    }
    m_playerController->OnPresetChangedForItem(m_currentItemUid);
    ComputeOutputViewAvailability();
}

void PlayerMediator::OnItemClicked(uint32_t itemUid)
{
    OnCurrentItemChanged(itemUid);
}

// A selection that merely moves in the list does not replace the file in an open window.
// OnItemClicked, in contrast, replaces it at once.
void PlayerMediator::OnItemChange(uint32_t itemUid)
{
    if (!m_window || !m_window->isVisible()) {
        OnCurrentItemChanged(itemUid);
    }
}

void PlayerMediator::OnItemAboutToRemove(uint32_t itemUid)
{
    if (m_form) {
        m_form->ClearCurrentItemUid(itemUid);
    }
    // The window must not go on playing a file the list no longer has.
    if (itemUid != 0 && itemUid == m_currentItemUid) {
        m_playerController->StopPlayback();
        m_playerController->ClearSource();
        // Cleared before close(), so that whatever the closing sets off finds no current item.
        m_currentItemUid = 0;
        if (m_window && m_window->isVisible()) {
            m_window->close();
        }
    }
}

// Selects a file without opening it in the player; OnShowPlayer and OnShowEditor do that with
// ShowItem. A uid of 0 or one the list does not know empties the player. Selecting the current
// file again changes nothing, so its playback is not interrupted.
void PlayerMediator::OnCurrentItemChanged(uint32_t itemUid)
{
    const std::shared_ptr<DataItem> item = itemUid ? m_source.GetItem(itemUid) : nullptr;
    if (!item) {
        m_playerController->StopPlayback();
        m_playerController->ClearSource();
        m_currentItemUid = 0;
        return;
    }
    // An item in this state is not taken, and the one selected before stays current.
    if (item->GetStatus() == DataItemStatus(0)) {
        return;
    }
    if (itemUid != m_currentItemUid || m_currentItemUid == 0) {
        m_currentItemUid = itemUid;
        m_playerController->StopPlayback();
        // The editor's tools (and the timeline's hover picture) follow the file shown.
        m_effectMediator->SetCurrentItem(itemUid);
    }
}

// Sets and stores the mode but leaves the visible effects alone and asks for no rebuild;
// OnViewModeRequested gets those from ApplyViewMode first.
void PlayerMediator::OnPlayerViewModeChanged(PlayerViewMode mode)
{
    m_playerController->SetViewMode(mode);
    UpdateWindowTitle();
    if (m_settings) {
        m_settings->SetInt(Settings::playerViewMode, int(mode));
    }
}

void PlayerMediator::OnViewModeRequested(PlayerViewMode mode)
{
    ApplyViewMode(mode);
    OnPlayerViewModeChanged(mode);
    // The timeline's hover picture shows the times of the view the person looks at.
    m_effectMediator->GetEffectController()->GetTrimPanel()->SetViewMode(int(mode));
}

// Acts only when the flag drops to false, and then moves the window and the player to the input
// view while the active tool stays the same.
void PlayerMediator::OnResetActiveChanged(bool active)
{
    if (active || !m_window) {
        return;
    }
    emit m_window->PlayerViewModeChecked(PlayerViewModeInput);
    m_playerController->UpdateVisibleEffects(m_activeToolId, PlayerViewModeInput);
    m_playerController->SetViewMode(PlayerViewModeInput);
    emit NeedRebuildNet();
}

void PlayerMediator::OnEditorItemChanged()
{
    const PlayerViewMode mode = PlayerViewMode(Ostrel::FindToolViewModes(m_activeToolId).defaultViewMode);
    // The comparison spares a rebuild at each edit when the tool's default view is already
    // showing.
    if (mode != m_playerController->GetViewMode() && m_window) {
        emit m_window->PlayerViewModeChecked(mode);
        ApplyViewMode(mode);
    }
}

void PlayerMediator::OnToolActivated(const std::string& toolId)
{
    // Stored before the view is chosen, because ApplyViewMode hands it to the controller to pick
    // the visible effects.
    m_activeToolId = toolId;
    if (!m_window) {
        return;
    }
    // With the output view ruled out, the switch is put on the input and the output is disabled
    // with a reason. The tool is not remembered as the last one used in this case.
    if (!m_outputViewAvailable) {
        emit m_window->PlayerViewModeChecked(PlayerViewModeInput);
        emit m_window->PlayerViewModeEnabled(PlayerViewModeOutput, false, PlayerViewModeDisabledInvalidFormat);
        return;
    }
    const Ostrel::ToolViewModes entry = Ostrel::FindToolViewModes(toolId);
    // The third argument can be a plain true, since the case without an output view has returned
    // above.
    const PlayerViewMode mode = ViewModeForTool(toolId, false, true);
    emit m_window->PlayerViewModeChecked(mode);
    emit m_window->PlayerViewModeEnabled(
        PlayerViewModeInput, entry.inputViewAllowed, PlayerViewModeDisabledInvalidFormat);
    emit m_window->PlayerViewModeEnabled(PlayerViewModeOutput, entry.outputViewAllowed, PlayerViewModeDisabledNoReason);
    // ChooseEditorTool reads this when the editor is next opened without a particular tool.
    if (m_settings) {
        m_settings->SetString(Settings::lastUsedEffectId, toolId);
    }
    ApplyViewMode(mode);
}

void PlayerMediator::OnPlayerCloseRequest()
{
    m_window->GetPlaybackControlPanel()->ResetCutMode();
    // Full screen is left on closing, so the next opening starts as an ordinary window. The pause
    // has already been requested by the controller's own connection to the same signal.
    if (m_fullScreen) {
        m_window->SetFullScreen(false);
        m_playerController->SetFullScreen(false);
        m_fullScreen = false;
    }
}

void PlayerMediator::OnPlayerAreaResized(QSize, QSize newSize)
{
    // Full-screen sizes are not stored. Both flags are tested because they change at different
    // moments: when full screen is left, m_fullScreen is cleared last, so a resize that arrives
    // during the switch is still ignored. The height test avoids a division by zero.
    if (!m_settings || !m_window || m_window->IsFullScreen() || m_fullScreen || newSize.height() <= 0) {
        return;
    }
    // An area of 1280 by 720 is stored as about 1.78. A maximized window has its own key and does
    // not overwrite the ratio of the normal one.
    const double ratio = double(newSize.width()) / double(newSize.height());
    m_settings->SetDouble(
        m_window->isMaximized() ? Settings::playerMaximizedSizeRatio : Settings::playerSizeRatio, ratio);
}

void PlayerMediator::OnToggleFullScreenMode(bool state)
{
    // A state change reported while the window is hidden must not put it into full screen.
    if (!m_window || !m_window->isVisible()) {
        return;
    }
    if (state) {
        OnGoFullscreen();
    } else {
        OnGoWindowed();
    }
}

void PlayerMediator::OnGoFullscreen()
{
    if (m_fullScreen) {
        return;
    }
    m_window->SetFullScreen(true);
    m_playerController->SetFullScreen(true);
    m_fullScreen = true;
}

void PlayerMediator::OnGoWindowed()
{
    if (!m_fullScreen) {
        return;
    }
    m_window->SetFullScreen(false);
    m_playerController->SetFullScreen(false);
    m_fullScreen = false;
}

// One button both starts and pauses. For another file the old playback is stopped and the new file
// shown first; for the current file this part is skipped, and the state test below simply toggles
// it.
void PlayerMediator::OnItemPlayPauseAction(uint32_t itemUid)
{
    if (!m_source.GetItem(itemUid)) {
        return;
    }
    if (itemUid != m_currentItemUid || m_currentItemUid == 0) {
        m_currentItemUid = itemUid;
        m_playerController->StopPlayback();
        m_playerController->ShowItem(itemUid);
        ComputeOutputViewAvailability();
    }
    if (m_playerController->GetPlaybackState() == Playing) {
        m_playerController->PausePlayback();
    } else {
        m_playerController->StartPlayback();
    }
}

void PlayerMediator::OnPlayingFileChanged(const std::string& title, bool hasVideo)
{
    m_windowTitle = QString::fromStdString(title);
    if (m_window) {
        // Without a video stream there is no frame to save, so the snapshot button follows this
        // flag.
        m_window->GetPlaybackControlPanel()->GetPlayerToolbar()->SetEnabled(PlayerToolbarControl::Snapshot, hasVideo);
    }
    UpdateWindowTitle();
}

// Prepares the item and its view first and shows the window afterwards. Without a current item
// nothing happens, so the item has to be selected beforehand.
void PlayerMediator::OnShowPlayer()
{
    if (!CurrentItem() || !m_playerController) {
        return;
    }
    ComputeOutputViewAvailability();
    // Clears the tool left over from the editor, which would otherwise still decide the visible
    // effects.
    m_activeToolId = Keys::GUI_EFFECT_NONE;
    const PlayerViewMode mode = m_outputViewAvailable ? PlayerViewModeOutput : PlayerViewModeInput;
    m_playerController->SetPlaybackEnabled(true);
    m_playerController->UpdateVisibleEffects(m_activeToolId, mode);
    m_playerController->SetViewMode(mode);
    m_playerController->ShowItem(m_currentItemUid);
    m_playerController->OnEffectPageActivated(m_activeToolId);
    PlayerControlPanel* panel = m_window->GetPlaybackControlPanel();
    panel->SetToolbarMode(1);
    // The editor button and the output side of the view switch depend on the same flag, so a file
    // without an output view cannot be taken from here into the editor.
    panel->GetPlayerToolbar()->SetEnabled(PlayerToolbarControl::OpenEditor, m_outputViewAvailable);
    emit m_window->PlayerViewModeChecked(mode);
    emit m_window->PlayerViewModeEnabled(PlayerViewModeInput, true, PlayerViewModeDisabledInvalidFormat);
    emit m_window->PlayerViewModeEnabled(
        PlayerViewModeOutput, m_outputViewAvailable, PlayerViewModeDisabledInvalidFormat);
    m_playerController->SetActive(true);
    m_playerController->StartPlayback();
    emit NeedToTrackShowPlayer(false);
    m_window->ShowPlayerWindow(PlayerStatePlayer);
    // Sent and applied again now that the window is in its player state, so the switch and the
    // player both end on the mode chosen above.
    emit m_window->PlayerViewModeChecked(mode);
    ApplyViewMode(mode);
    UpdateWindowTitle();
}

void PlayerMediator::OnShowEditor(const std::string& requestedTool)
{
    const std::shared_ptr<DataItem> item = CurrentItem();
    if (!item || !m_playerController) {
        return;
    }
    // The availability of this item decides the view, not that of the item shown before.
    ComputeOutputViewAvailability();
    m_playerController->SetPlaybackEnabled(true);
    // A starting view for showing the item; the tool activated at the end picks its own.
    m_playerController->SetViewMode(m_outputViewAvailable ? PlayerViewModeOutput : PlayerViewModeInput);
    m_playerController->ShowItem(m_currentItemUid);
    m_window->GetPlaybackControlPanel()->RequestEditorViewMode();
    m_playerController->SetActive(true);
    // The editor opens paused, whereas OnShowPlayer starts playing.
    m_playerController->PausePlayback();
    // A fresh copy of the file for the editor: its tools, and which of them the file allows.
    m_effectMediator->SetCurrentItem(m_currentItemUid);
    // Chosen before the window appears, so that a tool the file cannot use is replaced before it
    // is activated.
    const std::string tool = ChooseEditorTool(requestedTool);
    emit NeedToTrackShowPlayer(true);
    m_window->ShowPlayerWindow(PlayerStateEditor);
    // Comes last because the resulting EffectActivated runs OnToolActivated, which needs the
    // availability worked out above and sets the final view.
    m_effectMediator->ActivateEffect(tool);
    UpdateWindowTitle();
}

// Returns the requested tool, or the last one used, if the file can use it, and otherwise a tool
// that suits the file. For a sound file with the crop tool remembered, the crop is dropped for
// want of video, and the trim tool is returned as neither the file nor the preset is a picture.
std::string PlayerMediator::ChooseEditorTool(const std::string& requested) const
{
    const std::shared_ptr<DataItem> item = CurrentItem();
    if (!item) {
        return requested;
    }
    // A requested tool is remembered even if this file turns out not to support it, so it is tried
    // again with the next file.
    if (!requested.empty() && m_settings) {
        m_settings->SetString(Settings::lastUsedEffectId, requested);
    }
    std::string candidate = !requested.empty() ? requested
        : m_settings ? m_settings->GetString(Settings::lastUsedEffectId, Settings::lastUsedEffectIdDefault)
                     : Settings::lastUsedEffectIdDefault;
    const EffectsAvailabilitySettings availability = item->GetEffectsAvailabilitySettings();
    const Conf::IPresetPtr preset = item->GetPreset();
    const std::string container = preset ? preset->GetContainer() : std::string();
    static const std::set<std::string> pictureTools = { Keys::GUI_EFFECT_ROTATE, Keys::GUI_EFFECT_ADJUST_COLORS,
        Keys::GUI_EFFECT_STABILIZER, Keys::GUI_EFFECT_SUBTITLES, Keys::GUI_EFFECT_CAPTIONS, Keys::GUI_EFFECT_WATERMARK,
        Keys::GUI_EFFECT_CROP, Keys::GUI_EFFECT_EFFECTS };
    // The last tool used, unless this file cannot use it.
    if ((pictureTools.count(candidate) && !availability.hasVideo)
        || (candidate == Keys::GUI_EFFECT_ADJUST_AUDIO && !availability.hasAudio)
        || (candidate == Keys::FILTER_CUT_CONTROLLER && availability.picturePreset)
        || (candidate == Keys::GUI_EFFECT_STABILIZER
            && (availability.isImage || availability.picturePreset || container == Conf::IFormatFile::FORMAT_GIF))) {
        // An empty candidate marks the tool as refused and sends the choice on to the fallbacks
        // below.
        candidate.clear();
    }
    if (!candidate.empty()) {
        return candidate;
    }
    if (!availability.hasVideo && !availability.hasAudio) {
        return Keys::GUI_EFFECT_ADJUST_AUDIO;
    }
    // Trimming needs a duration, so it is the fallback just for files and presets that are not
    // pictures.
    if (!availability.picturePreset && !availability.isImage) {
        return Keys::FILTER_CUT_CONTROLLER;
    }
    return availability.hasVideo ? Keys::GUI_EFFECT_CROP : Keys::GUI_EFFECT_ADJUST_AUDIO;
}

void PlayerMediator::OnOpenAudioEditor(uint32_t itemUid)
{
    // Tested here because OnItemClicked with an unknown uid would stop and empty the player.
    if (!m_source.GetItem(itemUid)) {
        return;
    }
    // OnShowEditor takes no uid and works on the current item, so the file has to be selected
    // first.
    OnItemClicked(itemUid);
    // The person asked for a louder file: the tool opens with normalisation on, ready to apply.
    if (const auto controller = m_effectMediator->GetEffectController()) {
        controller->PrepareAudioEditor();
    }
    OnShowEditor(Keys::GUI_EFFECT_ADJUST_AUDIO);
}

void PlayerMediator::OnOpenEditorClicked()
{
    // Player and editor share one window, so it is closed as the one and shown again as the other.
    // Closing keeps the current uid, and OnShowEditor therefore opens the same file.
    if (m_window) {
        m_window->close();
    }
    OnShowEditor();
}

// Blocking lets go of the file, and unblocking does not bring it back: an item has to be selected
// again before the player or the editor can be shown.
void PlayerMediator::OnBlockInterface(bool block)
{
    if (!block) {
        return;
    }
    m_playerController->StopPlayback();
    m_playerController->ClearSource();
    m_currentItemUid = 0;
}

void PlayerMediator::OnControlClicked(PlayerToolbarControl control)
{
    if (control == PlayerToolbarControl::Snapshot) {
        OnSaveSnapshot();
    } else if (control == PlayerToolbarControl::OpenEditor) {
        OnOpenEditorClicked();
    }
}

QString PlayerMediator::AskSnapshotFile(const QString& proposed, const QString& filter)
{
    // Gives an empty string when the dialog is cancelled, which OnSaveSnapshot takes as the end of
    // the matter.
    return QFileDialog::getSaveFileName(m_window, tr("Save Snapshot"), proposed, filter);
}

void PlayerMediator::ShowMessage(const QString& title, const QString& text)
{
    Util::AlertBox::Exec(Util::AlertBox::Error, title, text, QMessageBox::Ok, m_window);
}

void PlayerMediator::OnSaveSnapshot()
{
    const std::shared_ptr<DataItem> item = CurrentItem();
    if (!item) {
        return;
    }
    Ostrel::PlayerStatistics::GetInstance().SetScreenshotClicked();
    const QString source = QString::fromStdString(item->GetSourcePath().ToUtf8());
    const QString baseName = QFileInfo(source).baseName();
    // Read before the file dialog opens, so the saved frame belongs to the moment of the click
    // even if the position moves on meanwhile.
    const avTime position = m_window->GetPlaybackControlPanel()->GetCurrentPosition();
    const QString extension = QString::fromStdString(m_settings
            ? m_settings->GetString(Settings::snapshotFormat, Settings::snapshotFormatDefault)
            : Settings::snapshotFormatDefault);
    const QString filter = Ostrel::Snapshot::MakeFileFilter(extension);
    const QString defaultFolder = Util::GetZelmarLibraryPath(QString::fromStdString(m_settings
            ? m_settings->GetString(Settings::zelmarLibrary, Settings::zelmarLibraryDefault)
            : Settings::zelmarLibraryDefault));
    QString folder = QString::fromStdString(m_settings
            ? m_settings->GetString(Settings::snapshotDestinationPath, defaultFolder.toStdString())
            : defaultFolder.toStdString());
    // The remembered folder may have been deleted or its drive removed; the default one is then
    // used and created if needed.
    if (!QDir(folder).exists()) {
        folder = defaultFolder;
        QDir().mkpath(folder);
    }
    QString proposed = folder + QDir::separator() + QStringLiteral("%1.%2").arg(baseName, extension);
    // Looks for the first free name: with "clip.png" and "clip (1).png" present it proposes "clip
    // (2).png". The base name is joined on outside the numbered pattern, so a "%1" in a file name
    // is not taken for a placeholder.
    for (int n = 1; QFileInfo::exists(proposed); ++n) {
        proposed = folder + QDir::separator() + baseName + QStringLiteral(" (%1).%2").arg(n).arg(extension);
    }
    const QString chosen = AskSnapshotFile(proposed, filter);
    if (chosen.isEmpty()) {
        return;
    }
    const bool saved = Ostrel::Snapshot::SaveFrame(item->GetSourcePath(), position, chosen);
    const QFileInfo info(chosen);
    if (m_settings) {
        // Folder and format become the next proposal: choosing "shot.jpg" makes "jpg" the next
        // extension, while a name without a suffix leaves the format as it was.
        m_settings->SetString(Settings::snapshotDestinationPath, info.absolutePath().toStdString());
        if (!info.suffix().isEmpty()) {
            m_settings->SetString(Settings::snapshotFormat, info.suffix().toStdString());
        }
    }
    if (!saved) {
        ShowMessage(tr("Save Snapshot"), tr("The snapshot could not be saved to \"%1\".").arg(chosen));
    }
}

void PlayerMediator::OnInputFileIOError()
{
    const std::shared_ptr<DataItem> item = CurrentItem();
    // The path is read for the message before the player lets go of the file.
    const QString file = item ? QString::fromStdString(item->GetSourcePath().ToUtf8()) : QString();
    m_playerController->StopPlayback();
    m_playerController->ClearSource();
    // The window is closed before the message appears, so the person is not left with a dead
    // picture behind it. The item stays selected.
    if (m_window && m_window->isVisible()) {
        m_window->close();
    }
    ShowMessage(
        tr("Preview"), tr("The file \"%1\" cannot be read any more. It may have been moved or deleted.").arg(file));
}

void PlayerMediator::OnPlaybackError()
{
    if (m_window && m_window->isVisible()) {
        m_window->close();
    }
    ShowMessage(tr("Preview"), tr("The file cannot be played."));
}

} // namespace Zelmar
