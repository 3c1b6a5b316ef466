#include "Player/PlayerController.h"

#include "Player/PlayerEffectCoordinator.h"

#include "Constants/EffectKeys.h"
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "Player/ControlPanelLogic.h"
#include "Player/IControlPanel.h"
#include "Player/PlayerControlPanel.h"
#include "Statistics/PlayerStatistics.h"

#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/Exception/Exception.h"
#include "base/RefCount/RefCountImpl.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSource.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/Settings.h"
#include "playback/GlVideoRenderer/IVideoPlaybackWindow.h"
#include "playback/SdlAudioOutput/IAudioOutputDevice.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QStackedWidget>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWindow>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <limits>
#include <stdexcept>

namespace Zelmar {

namespace {

// Stands for "no known length" while the lengths of picture and sound are compared.
constexpr avTime NoDuration = 2592000000000;

std::string FileNameOf(const DataItem& item)
{
    return QFileInfo(QString::fromStdString(item.GetSourcePath().ToUtf8())).fileName().toStdString();
}

// The OpenGL window where a context can be made here, else the one painted with QPainter (the
// offscreen platform of the tests, a display without OpenGL).
bool OpenGlWorks()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return false;
    }
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) {
        return false;
    }
    context.doneCurrent();
    return true;
}

} // namespace

bool VideoAvailableInPreset(const Conf::IPresetPtr& preset)
{
    if (!preset) {
        throw std::invalid_argument("Preset is NULL");
    }
    for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
        if (preset->GetStreamTypeName(i) == Conf::IPreset::STREAM_TYPE_VIDEO) {
            return true;
        }
    }
    return false;
}

PlayerController::PlayerController(IDataItemSource& items, std::shared_ptr<App::ISettingsManager> settings)
    : QObject(nullptr)
    , m_items(items)
    , m_settings(std::move(settings))
{
    if (!m_settings) {
        if (App::Application* application = App::Application::Instance()) {
            m_settings = application->GetSettingsManager();
        }
    }
    m_logic = new ControlPanelLogic(this);

    m_engine = new RefCountImpl<Player::PlayerCoreImpl>();
    m_engine->GetEventSender().RegisterEventHandler(this);

    m_audioDevice = Player::CreateAudioOutputDevice();
    m_engine->SetAudioRenderer(m_audioDevice->GetAudioRenderer());

    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, [this] {
        // The timer may fire with another strip bound, or none: only the player's own toggles.
        if (auto* panel = qobject_cast<PlayerControlPanel*>(m_controlPanel)) {
            panel->TogglePlayback();
        }
    });
}

PlayerController::~PlayerController()
{
    m_clickTimer.stop();
    // The engine calls back from its thread until it is told to stop: unregister first, then
    // stop it, so no notification reaches a half-destroyed controller.
    m_engine->GetEventSender().UnregisterEventHandler(this);
    m_engine->Pause();
    m_engine->SetSources(Proc::IVideoViewSourcePtr(), Proc::IAudioViewSourcePtr());
    if (m_logic) {
        m_logic->SetObserver(nullptr);
    }
    if (m_videoWindowObject) {
        m_videoWindowObject->removeEventFilter(this);
        Ostrel::Adapters::PlayerWindowPresenter::Instance().SetLinks(nullptr, nullptr, nullptr);
    }
    if (m_audioPage) {
        m_audioPage->removeEventFilter(this);
    }
    m_engine.reset();
}

void PlayerController::SetParentFrame(QStackedWidget* frame)
{
    m_parentFrame = frame;
    if (m_parentFrame && m_parentFrame->count() > 0) {
        m_audioPage = m_parentFrame->widget(0);
        m_audioPage->installEventFilter(this);
    }
}

void PlayerController::SetControlPanel(IControlPanel* panel)
{
    m_controlPanel = panel;
    m_logic->SetControlPanel(panel);
    emit m_logic->SetSourceSignal(std::string(), 0);
}

void PlayerController::Initialize()
{
    if (!m_videoWindow) {
        if (!m_parentFrame) {
            throw std::logic_error("Parent frame has not been created");
        }
        QWidget* videoPage = m_parentFrame->count() > 1 ? m_parentFrame->widget(1) : nullptr;
        if (!videoPage) {
            throw std::logic_error("Parent frame has not been created");
        }
        auto* layout = new QVBoxLayout(videoPage);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        m_videoWindow = Player::CreateVideoPlaybackWindow(OpenGlWorks());
        QWindow* window = m_videoWindow->GetWindow();
        m_videoWindowObject = window;
        window->installEventFilter(this);
        m_videoContainer = QWidget::createWindowContainer(window, videoPage, Qt::WindowFlags());
        m_videoContainer->setObjectName(QStringLiteral("playerVideoContainer"));
        m_videoContainer->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_videoContainer);
        m_videoWindow->SetResizeMode(Player::vrmFit);
        m_videoWindow->SetBackgroundColor(18, 19, 22);
        m_rendererProxy
            = new RefCountImpl<VideoRendererProxyLockable>(Player::IVideoRendererPtr(m_videoWindow->GetRenderer()));
        m_engine->SetVideoRenderer(m_rendererProxy);
        m_parentFrame->setVisible(false);
        Ostrel::Adapters::PlayerWindowPresenter::Instance().SetLinks(m_videoContainer, window, nullptr);
        if (window->metaObject()->indexOfSignal("imageSizeChange(QRect)") >= 0) {
            connect(window, SIGNAL(imageSizeChange(QRect)), this, SLOT(OnImageSizeChange(QRect)));
        }
        m_effectCoordinator = new PlayerEffectCoordinator(this);
        // The tool's panel is asked for its parameters again whenever the picture moved.
        connect(m_effectCoordinator, &PlayerEffectCoordinator::RequestEffectSettings, this,
            &PlayerController::RequestEffectSettings);
        m_effectCoordinator->SetLinkToPlayer(m_videoContainer, window, Player::IVideoRendererPtr(m_rendererProxy.get()));
        // A caption shown in a part of the clip follows the playhead; the engine reports from
        // its own thread.
        connect(this, &PlayerController::PlaybackPositionChanged, m_effectCoordinator,
            &PlayerEffectCoordinator::OnPlaybackPositionChanged, Qt::QueuedConnection);
        // The crop tool fits its frame over the picture through the same view.
        Ostrel::Adapters::PlayerWindowPresenter::Instance().SetLinks(
            m_videoContainer, window, m_effectCoordinator->GetSelectionFrameView());
    }

    const int volume = Volume();
    m_audioDevice->GetVolumeControl().SetVolume(volume);

    m_logic->SetObserver(this);
    connect(this, &PlayerController::PlayPlbck, m_logic, &ControlPanelLogic::OnPlay, Qt::UniqueConnection);
    connect(this, &PlayerController::PausePlbck, m_logic, &ControlPanelLogic::OnPause, Qt::UniqueConnection);
    connect(this, &PlayerController::StopPlbck, m_logic, &ControlPanelLogic::OnStop, Qt::UniqueConnection);
    emit m_logic->SetAudioVolumeSignal(volume);
}

int PlayerController::Volume() const
{
    return m_settings ? m_settings->GetInt(Settings::audioVolume, Settings::audioVolumeDefault)
                      : Settings::audioVolumeDefault;
}

Player::IVideoPlaybackWindow* PlayerController::GetVideoWindow() const
{
    return m_videoWindowObject ? m_videoWindow : nullptr;
}

void PlayerController::SetViewMode(PlayerViewMode mode)
{
    if (mode == m_viewMode) {
        return;
    }
    m_viewMode = mode;
    // The overlays show what will be burnt into the output, so only in the output view.
    if (m_effectCoordinator) {
        m_effectCoordinator->SetOutputMode(mode == PlayerViewModeOutput);
    }
    m_pauseAtRangeEnd = mode == PlayerViewModeOutput;
    Ostrel::Adapters::PlayerWindowPresenter::Instance().UpdatePlayerMode(mode == PlayerViewModeOutput
            ? Ostrel::UseCases::IPlayerWindowPresenter::Output
            : Ostrel::UseCases::IPlayerWindowPresenter::Input,
        m_activeEffectId == Ostrel::EffectKeys::GUI_EFFECT_CROP);
}

void PlayerController::OnImageSizeChange(QRect rect)
{
    Ostrel::Adapters::PlayerWindowPresenter::Instance().UpdateImageRect(
        QRectF(rect), m_activeEffectId == Ostrel::EffectKeys::GUI_EFFECT_CROP);
}

PlaybackState PlayerController::GetPlaybackState() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_state;
}

avTime PlayerController::GetLastPosition() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_lastPosition;
}

void PlayerController::SetState(PlaybackState state)
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_state = state;
}

void PlayerController::SetFullScreen(bool fullScreen)
{
    m_fullScreen = fullScreen;
    if (m_logic) {
        m_logic->SyncFullScreen(fullScreen);
    }
    if (auto* panel = qobject_cast<PlayerControlPanel*>(m_controlPanel)) {
        emit panel->PlayerViewModeChanged(m_viewMode);
    }
}

void PlayerController::UpdateVisibleEffects(const std::string& effectId, const int& viewMode)
{
    using namespace Ostrel::EffectKeys;
    m_visibleEffects.clear();
    m_activeEffectId = effectId;
    if (effectId == GUI_EFFECT_NONE) {
        return;
    }
    if (viewMode == PlayerViewModeInput) {
        if (effectId == GUI_EFFECT_CROP) {
            m_visibleEffects.insert(GUI_EFFECT_ROTATE);
            m_visibleEffects.insert(GUI_EFFECT_CROP);
        }
    } else if (viewMode == PlayerViewModeOutput) {
        if (effectId == GUI_EFFECT_WATERMARK || effectId == GUI_EFFECT_CAPTIONS) {
            m_visibleEffects.insert(effectId);
        }
    }
}

bool PlayerController::IsVideoShown() const
{
    return m_hasVideo && (m_viewMode == PlayerViewModeInput || (m_viewMode == PlayerViewModeOutput && m_videoInView));
}

bool PlayerController::IsAudioPlayable() const
{
    return m_hasAudio && (m_viewMode == PlayerViewModeInput || (m_viewMode == PlayerViewModeOutput && m_audioInView));
}

std::shared_ptr<DataItem> PlayerController::GetItem() const
{
    return m_currentItem ? m_items.GetItem(m_currentItem) : nullptr;
}

void PlayerController::OpenItem(std::uint32_t uid, bool fromStart, bool reload)
{
    if (uid == 0) {
        return;
    }
    bool wasPlaying = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_state == Playing || m_state == Reopening) {
            m_state = Reopening;
            wasPlaying = true;
        } else {
            m_state = Opened;
        }
    }
    std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    if (!item) {
        return;
    }
    m_currentItem = uid;
    if (!reload) {
        item = m_items.GetItem(uid);
    }
    if (item) {
        bool built = false;
        try {
            InitializePlaybackNet();
            built = true;
        } catch (const Core::IOException&) {
            LOG(ERROR) << boost::current_exception_diagnostic_information();
            SetState(Failed);
            emit InputFileIOError();
        } catch (const std::exception&) {
            LOG(ERROR) << boost::current_exception_diagnostic_information();
            SetState(Failed);
            emit PlaybackError();
        }
        if (!built) {
            ClearSource();
            return;
        }
    }
    try {
        const avTime position = fromStart ? 0 : GetLastPosition();
        m_engine->Seek(position);
        OnPlaybackPositionChanged(position);
        if (wasPlaying) {
            m_engine->Play();
            SetState(Playing);
        }
        if (m_parentFrame) {
            m_parentFrame->setCurrentIndex(IsVideoShown() ? 1 : 0);
            m_parentFrame->setVisible(true);
        }
        UpdateDuration();
        emit PlayingFileChanged(item ? FileNameOf(*item) : std::string(), IsVideoShown());
    } catch (const std::exception&) {
        LOG(ERROR) << boost::current_exception_diagnostic_information();
    }
}

void PlayerController::InitializePlaybackNet()
{
    if (!m_currentItem) {
        return;
    }
    const std::shared_ptr<DataItem> item = GetItem();
    if (!item) {
        throw std::invalid_argument("item is empty");
    }
    std::lock_guard<std::mutex> net(m_netMutex);
    if (m_rendererProxy) {
        m_rendererProxy->Lock();
    }
    struct Unlock {
        VideoRendererProxyLockable* proxy;
        ~Unlock()
        {
            if (proxy) {
                proxy->Unlock();
            }
        }
    } unlock { m_rendererProxy.get() };

    DetachStreams();
    const Proc::PlayMode mode
        = m_viewMode == PlayerViewModeInput ? Proc::PlayModePlayerSource : Proc::PlayModePlayerOutput;
    Proc::ViewStreams view = item->GetViewStreams(mode, m_visibleEffects);
    m_streamKindFilter = view.streamKindFilter;
    Proc::IVideoViewSourcePtr video = view.video;
    Proc::IAudioViewSourcePtr audio = view.audio.empty() ? Proc::IAudioViewSourcePtr() : view.audio.front();
    if (video) {
        m_hasVideo = m_videoInView = true;
    }
    if (audio) {
        m_hasAudio = m_audioInView = true;
    }
    if (m_streamKindFilter) {
        m_streamKindFilter->SetExcludedKinds({ video ? 0 : Proc::StreamKindFilter::KindVideo,
            audio ? 0 : Proc::StreamKindFilter::KindAudio, Proc::StreamKindFilter::KindSubtitle });
    }
    if (video || audio) {
        try {
            const avTime duration = GetItemDuration(*item);
            emit m_logic->SetSourceSignal(FileNameOf(*item), duration);
            AttachStreams(video, audio);
            // The next picture drawn brings the overlay of the tool back over the new stream.
            if (m_effectCoordinator) {
                m_effectCoordinator->OnVideoStreamSet();
            }
            emit EffectPanelUpdate();
        } catch (const std::exception&) {
            LOG(ERROR) << "Failed to  initialize playback net, reason: "
                       << boost::current_exception_diagnostic_information();
            throw;
        }
    }
}

bool PlayerController::WaitForStreams(std::unique_lock<std::mutex>& lock)
{
    const bool set
        = m_streamsChanged.wait_for(lock, m_streamsWaitLimit, [this] { return m_audioStreamSet && m_videoStreamSet; });
    if (!set) {
        LOG(ERROR) << "The playback engine did not confirm its new sources within " << m_streamsWaitLimit.count()
                   << " ms; going on without waiting";
    }
    return set;
}

void PlayerController::AttachStreams(const Proc::IVideoViewSourcePtr& video, const Proc::IAudioViewSourcePtr& audio)
{
    std::unique_lock<std::mutex> lock(m_streamsMutex);
    m_audioStreamSet = false;
    m_videoStreamSet = false;
    for (Proc::IViewSource* source :
        { static_cast<Proc::IViewSource*>(video.get()), static_cast<Proc::IViewSource*>(audio.get()) }) {
        if (source) {
            source->Prepare(0, boost::none);
            source->Start();
        }
    }
    m_engine->SetSources(video, audio);
    WaitForStreams(lock);
}

void PlayerController::DetachStreams()
{
    m_hasAudio = m_audioInView = m_hasVideo = m_videoInView = false;
    PausePlayback();
    std::unique_lock<std::mutex> lock(m_streamsMutex);
    m_audioStreamSet = false;
    m_videoStreamSet = false;
    m_engine->SetSources(Proc::IVideoViewSourcePtr(), Proc::IAudioViewSourcePtr());
    WaitForStreams(lock);
}

avTime PlayerController::GetItemDuration(const DataItem& item) const
{
    if (m_viewMode == PlayerViewModeInput && m_activeEffectId != Ostrel::EffectKeys::GUI_EFFECT_CROP) {
        return item.GetSourceMetadata().duration;
    }
    return item.GetDestinationDuration();
}

void PlayerController::UpdateDuration()
{
    const std::shared_ptr<DataItem> item = GetItem();
    if (!item) {
        return;
    }
    avTime video = NoDuration;
    if (IsVideoShown()) {
        const bool sourceIsPicture = OstrelCore::IsImageFormat(item->GetSourceMetadata().formatName);
        const Conf::IPresetPtr preset = item->GetPreset();
        const bool outputIsPicture = preset && OstrelCore::IsImageFormat(preset->GetContainer());
        if (!((sourceIsPicture && m_viewMode == PlayerViewModeInput)
                || (outputIsPicture && m_viewMode == PlayerViewModeOutput))) {
            video = GetItemDuration(*item);
        }
    }
    const avTime audio = IsAudioPlayable() ? GetItemDuration(*item) : NoDuration;
    const avTime duration = (video == NoDuration && audio == NoDuration) ? 0 : std::min(video, audio);
    if (GetLastPosition() >= duration) {
        emit StopPlbck();
    }
    emit m_logic->SetDurationSignal(duration);
}

void PlayerController::ShowItem(std::uint32_t uid)
{
    OpenItem(uid, true, true);
    if (!m_currentItem) {
        return;
    }
    const PlaybackState state = GetPlaybackState();
    if (IsVideoShown()) {
        if (m_videoWindow) {
            m_videoWindow->SetResizeMode(Player::vrmFit);
        }
        m_engine->Seek(GetLastPosition());
        if (state != Playing && state != Reopening) {
            m_engine->Refresh();
        }
    }
    if (IsAudioPlayable()) {
        m_engine->Seek(GetLastPosition());
    }
    if (m_parentFrame) {
        m_parentFrame->setCurrentIndex(IsVideoShown() ? 1 : 0);
    }
    m_logic->ResetForItem(IsVideoShown(), IsAudioPlayable());
}

void PlayerController::ClearSource()
{
    m_logic->ResetForItem(false, false);
    emit m_logic->SetSourceSignal(std::string(), 0);
    DetachStreams();
    m_engine->SetSubsidiarySource(Proc::IVideoViewSourcePtr());
    m_streamKindFilter.reset();
    m_currentItem = 0;
    m_engine->Seek(0);
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_lastPosition = 0;
        failed = m_state == Failed;
    }
    if (m_parentFrame) {
        m_parentFrame->setVisible(failed);
    }
    emit PlayingFileChanged(std::string(), false);
}

void PlayerController::OnPresetChangedForItem(uint32_t itemUid)
{
    if (!m_currentItem || itemUid != m_currentItem) {
        return;
    }
    const std::shared_ptr<DataItem> item = GetItem();
    if (item && item->GetPreset() && m_parentFrame) {
        m_parentFrame->setCurrentIndex(VideoAvailableInPreset(item->GetPreset()) ? 1 : 0);
    }
    OpenItem(itemUid, false, true);
}

void PlayerController::OnVisibleEffectChange(uint32_t itemUid)
{
    if (itemUid == m_currentItem) {
        OpenItem(itemUid, false, false);
    }
}

void PlayerController::OnNeedRebuildNet()
{
    OpenItem(m_currentItem, false, true);
}

void PlayerController::changeTranscodingRange(Zelmar::avTime, Zelmar::avTime right)
{
    m_rangeEnd = right;
}

void PlayerController::OnEffectPageActivated(const std::string& effectId)
{
    m_activeEffectId = effectId;
    m_audioPage = nullptr;
    try {
        InitializePlaybackNet();
        m_engine->Seek(GetLastPosition());
        const PlaybackState state = GetPlaybackState();
        if (state != Playing && state != Reopening) {
            m_engine->Refresh();
        }
    } catch (const std::exception&) {
        LOG(ERROR) << boost::current_exception_diagnostic_information();
    }
}

void PlayerController::OnEffectPanelDeactivated()
{
    if (m_parentFrame && m_parentFrame->count() > 0) {
        m_audioPage = m_parentFrame->widget(0);
    }
}

QObject* PlayerController::GetPlayerFrame()
{
    return m_videoWindowObject.data();
}

void PlayerController::OnPlayerWidgetResized(QSize oldSize, QSize newSize)
{
    if (m_effectCoordinator) {
        m_effectCoordinator->OnPlayerWidgetResized(oldSize, newSize);
    }
}

void PlayerController::StartPlayback()
{
    if (!m_playbackEnabled) {
        return;
    }
    const PlaybackState state = GetPlaybackState();
    if (state == Failed || state == Playing) {
        return;
    }
    m_engine->Play();
    emit PlayPlbck();
    SetState(Playing);
    Ostrel::PlayerStatistics::GetInstance().CountPlayClicked();
}

void PlayerController::PausePlayback()
{
    if (!m_playbackEnabled || GetPlaybackState() == Paused) {
        return;
    }
    m_engine->Pause();
    emit PausePlbck();
    // A failed item stays failed until it opens again: it must not be played in between.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_state != Failed) {
        m_state = Paused;
    }
}

void PlayerController::StopPlayback()
{
    PausePlayback();
    DetachStreams();
    m_streamKindFilter.reset();
}

void PlayerController::HandlePlayPauseClick()
{
    bool playing;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Play was asked and the engine has not confirmed it yet: a toggle then means pause too.
        playing = m_engineStatus == Player::psPlaybackStarted || m_state == Playing || m_state == Reopening;
    }
    if (playing) {
        PausePlayback();
    } else {
        StartPlayback();
    }
}

void PlayerController::HandleStopClick()
{
    m_engine->Pause();
    m_engine->Seek(0);
    emit StopPlbck();
    SetState(Stopped);
}

bool PlayerController::FramesMayStep() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_engineStatus == Player::psPlaybackStopped || m_engineStatus == Player::psStreamVideoHasBeenSet
        || m_engineStatus == Player::psStreamAudioHasBeenSet;
}

void PlayerController::HandleNextFrameClicked()
{
    if (FramesMayStep()) {
        m_engine->StepForward();
        Ostrel::PlayerStatistics::GetInstance().CountNextFrameClicked();
    }
}

void PlayerController::HandlePrevFrameClicked()
{
    if (FramesMayStep()) {
        m_engine->StepBackward();
        Ostrel::PlayerStatistics::GetInstance().CountPrevFrameClicked();
    }
}

void PlayerController::HandleFirstFrameClicked()
{
    if (FramesMayStep()) {
        m_engine->GoToStart();
        Ostrel::PlayerStatistics::GetInstance().CountFileStartClicked();
    }
}

void PlayerController::HandleLastFrameClicked()
{
    if (FramesMayStep()) {
        m_engine->GoToEnd();
        Ostrel::PlayerStatistics::GetInstance().CountFileEndClicked();
    }
}

void PlayerController::OnGoWindowed()
{
    emit FullscreenStateChanged(false);
}

void PlayerController::SetPosition(avTime position)
{
    LOG(INFO) << "Setting the playback position to " << position;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_lastPosition = position;
    }
    m_engine->Seek(position);
    emit PlaybackPositionChanged(position);
}

void PlayerController::OnButtonClicked(int code)
{
    LOG(INFO) << "Handling the click for button " << code << ".";
    switch (code) {
    case PlayerButtonCode::PlayPause:
        HandlePlayPauseClick();
        break;
    case PlayerButtonCode::Stop:
        HandleStopClick();
        break;
    case PlayerButtonCode::NextFrame:
        HandleNextFrameClicked();
        break;
    case PlayerButtonCode::PrevFrame:
        HandlePrevFrameClicked();
        break;
    case PlayerButtonCode::FirstFrame:
        HandleFirstFrameClicked();
        break;
    case PlayerButtonCode::LastFrame:
        HandleLastFrameClicked();
        break;
    default:
        break;
    }
}

void PlayerController::OnCheckBoxToggled(int code, bool state)
{
    LOG(INFO) << "Checkbox " << code << " is now " << (state ? "ON." : "OFF.");
    if (code == PlayerButtonCode::FullScreen) {
        emit FullscreenStateChanged(state);
        Ostrel::PlayerStatistics::GetInstance().SetFullScreen(state);
    }
}

void PlayerController::OnVolumeChanged(int volume)
{
    if (!m_currentItem || volume == Volume()) {
        return;
    }
    if (m_settings) {
        m_settings->SetInt(Settings::audioVolume, volume);
    }
    m_audioDevice->GetVolumeControl().SetVolume(volume);
    emit m_logic->SetAudioVolumeSignal(volume);
}

void PlayerController::OnPlaybackPositionChanged(avTime position)
{
    if (position == std::numeric_limits<avTime>::min()) {
        position = 0;
    }
    emit m_logic->SetPositionSignal(position);
    emit PlaybackPositionChanged(position);
    avTime previous;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        previous = m_lastPosition;
        m_lastPosition = position;
    }
    const avTime rangeEnd = m_rangeEnd;
    if (m_pauseAtRangeEnd && rangeEnd >= 0 && previous < rangeEnd && position >= rangeEnd) {
        // Pausing is a command to the engine; it goes through the GUI thread rather than from
        // inside the engine's own notification.
        QMetaObject::invokeMethod(this, "OnRangeEndReached", Qt::QueuedConnection);
    }
}

void PlayerController::OnRangeEndReached()
{
    PausePlayback();
}

const char* PlayerController::StatusName(int status)
{
    switch (status) {
    case Player::psPlaybackStopped:
        return "psPlaybackStopped";
    case Player::psPlaybackBeingStopped:
        return "psPlaybackBeingStopped";
    case Player::psPlaybackStarted:
        return "psPlaybackStarted";
    case Player::psPlaybackBeingStarted:
        return "psPlaybackBeingStarted";
    case Player::psStreamVideoHasBeenSet:
        return "psStreamVideoHasBeenSet";
    case Player::psStreamAudioHasBeenSet:
        return "psStreamAudioHasBeenSet";
    case Player::psPlaybackStoppedOnEOS:
        return "psPlaybackStoppedOnEOS";
    default:
        return "unknown";
    }
}

void PlayerController::OnPlayerStatusChanged(Player::PlayerStatus status)
{
    LOG(INFO) << "The player status is now [" << StatusName(status) << "].";
    switch (status) {
    case Player::psPlaybackStopped: {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_state = m_state == Reopening ? Playing : Paused;
        }
        emit StopPlbck();
        break;
    }
    case Player::psPlaybackStarted:
        SetState(Playing);
        emit PlayPlbck();
        break;
    case Player::psStreamVideoHasBeenSet: {
        std::lock_guard<std::mutex> lock(m_streamsMutex);
        m_videoStreamSet = true;
        m_streamsChanged.notify_all();
        break;
    }
    case Player::psStreamAudioHasBeenSet: {
        std::lock_guard<std::mutex> lock(m_streamsMutex);
        m_audioStreamSet = true;
        m_streamsChanged.notify_all();
        break;
    }
    case Player::psPlaybackStoppedOnEOS:
        SetState(Stopped);
        emit StopPlbck();
        QMetaObject::invokeMethod(this, "OnEndOfStream", Qt::QueuedConnection);
        break;
    default:
        break;
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_engineStatus = status;
}

void PlayerController::OnEndOfStream()
{
    // The engine also ends when its source fails: a file that went away is told as such.
    const std::shared_ptr<DataItem> item = GetItem();
    if (item && !QFileInfo::exists(QString::fromStdString(item->GetSourcePath().ToUtf8()))) {
        LOG(ERROR) << "The source of the playing item is gone: " << item->GetSourcePath().ToUtf8();
        SetState(Failed);
        emit InputFileIOError();
        return;
    }
    m_engine->Seek(0);
}

bool PlayerController::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_audioPage && m_audioPage && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (auto* panel = qobject_cast<PlayerControlPanel*>(m_controlPanel)) {
            panel->TogglePlayback();
        }
        return true;
    }
    if (object == m_videoWindowObject && m_videoWindowObject) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressedButtons = static_cast<QMouseEvent*>(event)->buttons();
            break;
        case QEvent::MouseButtonRelease:
            if (m_pressedButtons & Qt::LeftButton) {
                m_pressedButtons = Qt::NoButton;
                m_clickTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 2);
                return true;
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::LeftButton) {
                m_clickTimer.stop();
                m_pressedButtons = Qt::NoButton;
                m_logic->ToggleFullScreen();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(object, event);
}

} // namespace Zelmar
