/*
 * Turns the id of an item into sources the playback engine can run. OpenItem notes whether
 * playback was on and calls InitializePlaybackNet, which detaches the old streams, asks the item
 * for the streams of the current view and attaches them; OpenItem then seeks, resumes and
 * publishes length and file name. Preset, tool and rebuild requests come back through OpenItem
 * with the position kept, while ShowItem starts from 0. SetParentFrame has to precede Initialize,
 * which creates the video window on the frame's second page. Playback state and last position
 * share m_stateMutex, the stream confirmations m_streamsMutex, and m_netMutex admits one build at
 * a time.
 */
#include "Player/PlayerController.h"

#include "Player/PlayerEffectCoordinator.h"

#include "Utils/OpenglInitialization.h"

#include "Constants/EffectKeys.h"
#include "Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "Player/ControlPanelLogic.h"
#include "Player/IControlPanel.h"
#include "Player/PlayerControlPanel.h"

#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/SettingsRange.h"
#include "base/Exception/Exception.h"
#include "base/RefCount/RefCountImpl.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSource.h"
#include "media/OstrelCore/OstrelCoreFormats.h"
#include "media/OstrelCore/Settings.h"
#include "playback/GlVideoRenderer/IVideoPlaybackWindow.h"
#include "playback/SdlAudioOutput/IAudioOutputDevice.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStackedWidget>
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

// Goes through UTF-8 in both directions so names outside ASCII survive, and keeps the last path
// component: "/a/b.mp4" gives "b.mp4".
std::string FileNameOf(const DataItem& item)
{
    return QFileInfo(QString::fromStdString(item.GetSourcePath().ToUtf8())).fileName().toStdString();
}

// The OpenGL window where a context can be made here, else the one painted with QPainter (the
// offscreen platform of the tests, a display without OpenGL). The start-up check has usually
// answered by now; a failure it saw off the GUI thread is checked again here.
bool OpenGlWorks()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return false;
    }
    // Zero means success in both calls. The second check runs only when the first answer is not
    // zero.
    return OpenglCheckStatus() == 0 || CheckOpengl() == 0;
}

} // namespace

bool VideoAvailableInPreset(const Conf::IPresetPtr& preset)
{
    if (!preset) {
        throw std::invalid_argument("Preset is NULL");
    }
    // The first video stream settles the answer; a preset without streams gives false.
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
    // Without an application instance the pointer stays empty, and Volume then falls back to the
    // default.
    if (!m_settings) {
        if (App::Application* application = App::Application::Instance()) {
            m_settings = application->GetSettingsManager();
        }
    }
    // As a QObject child the logic is deleted by the QObject base destructor, after this class's
    // destructor body and its members.
    m_logic = new ControlPanelLogic(this);

    m_engine = new RefCountImpl<Player::PlayerCoreImpl>();
    m_engine->GetEventSender().RegisterEventHandler(this);

    m_audioDevice = Player::CreateAudioOutputDevice();
    m_engine->SetAudioRenderer(m_audioDevice->GetAudioRenderer());

    // Single shot, so one start of the timer gives at most one toggle.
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
    // Calls the engine directly instead of DetachStreams: with the handler unregistered no
    // confirmation can arrive, and the wait there would run to its full limit.
    m_engine->SetSources(Proc::IVideoViewSourcePtr(), Proc::IAudioViewSourcePtr());
    // The logic outlives this destructor body, so it has to forget its observer here.
    if (m_logic) {
        m_logic->SetObserver(nullptr);
    }
    if (m_videoWindowObject) {
        m_videoWindowObject->removeEventFilter(this);
        Ostrel::Adapters::PlayerWindowPresenter::Instance().SetLinks(nullptr, nullptr, nullptr);
    }
    // With the player gone no view is shown: the crop tool of a later player must not take the
    // output view this one showed for its own.
    if (m_viewMode != PlayerViewModeNone) {
        Ostrel::Adapters::PlayerWindowPresenter::Instance().UpdatePlayerMode(
            Ostrel::UseCases::IPlayerWindowPresenter::None, false);
    }
    if (m_audioPage) {
        m_audioPage->removeEventFilter(this);
    }
    // Drops the engine reference while the sound output and the renderer proxy still exist. Left
    // to member destruction it would go after both, because m_engine is declared before them.
    m_engine.reset();
}

void PlayerController::SetParentFrame(QStackedWidget* frame)
{
    // Page 0 of the frame is the audio page and page 1 the video page; the code that switches
    // pages relies on this order. The frame is not owned.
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
    // Announces an empty name and length 0 after the binding, so a new strip does not start with
    // the data of an earlier source.
    emit m_logic->SetSourceSignal(std::string(), 0);
}

// The window part runs once, guarded by m_videoWindow, while the volume and the transport
// connections below it are redone at each call. Both throws come before anything is created, so a
// failed call can be repeated once the frame is set.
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
        // The container takes ownership of the window, which therefore dies with the video page.
        // That is why window and container are held in QPointers.
        m_videoContainer = QWidget::createWindowContainer(window, videoPage, Qt::WindowFlags());
        m_videoContainer->setObjectName(QStringLiteral("playerVideoContainer"));
        m_videoContainer->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_videoContainer);
        m_videoWindow->SetResizeMode(Player::vrmFit);
        m_videoWindow->SetBackgroundColor(18, 19, 22);
        // The engine draws through the proxy and not through the window's own renderer, because
        // InitializePlaybackNet holds the proxy locked while it exchanges the sources.
        m_rendererProxy
            = new RefCountImpl<VideoRendererProxyLockable>(Player::IVideoRendererPtr(m_videoWindow->GetRenderer()));
        m_engine->SetVideoRenderer(m_rendererProxy);
        // The frame stays hidden until OpenItem has something to show.
        m_parentFrame->setVisible(false);
        // The frame view belongs to the coordinator, which does not exist yet, so the links carry
        // null for it here and are set again at the end of this block.
        Ostrel::Adapters::PlayerWindowPresenter::Instance().SetLinks(m_videoContainer, window, nullptr);
        // The window may be of either kind, so the signal is looked up by name first; connecting
        // to a missing one would fail with a run-time warning.
        if (window->metaObject()->indexOfSignal("imageSizeChange(QRect)") >= 0) {
            connect(window, SIGNAL(imageSizeChange(QRect)), this, SLOT(OnImageSizeChange(QRect)));
        }
        m_effectCoordinator = new PlayerEffectCoordinator(this);
        // The tool's panel is asked for its parameters again whenever the picture moved.
        connect(m_effectCoordinator, &PlayerEffectCoordinator::RequestEffectSettings, this,
            &PlayerController::RequestEffectSettings);
        m_effectCoordinator->SetLinkToPlayer(
            m_videoContainer, window, Player::IVideoRendererPtr(m_rendererProxy.get()));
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
    // Unique connections keep a second Initialize from doubling them, which would make one play
    // request arrive twice.
    connect(this, &PlayerController::PlayPlbck, m_logic, &ControlPanelLogic::OnPlay, Qt::UniqueConnection);
    connect(this, &PlayerController::PausePlbck, m_logic, &ControlPanelLogic::OnPause, Qt::UniqueConnection);
    connect(this, &PlayerController::StopPlbck, m_logic, &ControlPanelLogic::OnStop, Qt::UniqueConnection);
    emit m_logic->SetAudioVolumeSignal(volume);
}

int PlayerController::Volume() const
{
    return m_settings ? App::GetIntInRange(*m_settings, Settings::audioVolume, Settings::audioVolumeDefault, 0, 100)
                      : Settings::audioVolumeDefault;
}

Player::IVideoPlaybackWindow* PlayerController::GetVideoWindow() const
{
    // m_videoWindow is a raw pointer that is not cleared when Qt destroys the window. The QPointer
    // does turn null then, so it decides whether the raw one may be handed out.
    return m_videoWindowObject ? m_videoWindow : nullptr;
}

// Changes the mode and tells the overlays and the presenter, but leaves the attached streams
// alone. The sources follow the new view at the next build, for example through OpenItem.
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
    // The view mode has not changed; the panel's signal is emitted again so its listeners can
    // adjust to the new window state.
    if (auto* panel = qobject_cast<PlayerControlPanel*>(m_controlPanel)) {
        emit panel->PlayerViewModeChanged(m_viewMode);
    }
}

// Chooses the effects that InitializePlaybackNet hands to GetViewStreams; the running streams
// change only when the net is rebuilt. The set depends on the viewMode argument, whereas the crop
// notice below uses m_viewMode.
void PlayerController::UpdateVisibleEffects(const std::string& effectId, const int& viewMode)
{
    using namespace Ostrel::EffectKeys;
    m_visibleEffects.clear();
    // Has to be read before m_activeEffectId is overwritten, or the change to the crop tool could
    // not be recognised.
    const bool cropWasActive = m_activeEffectId == GUI_EFFECT_CROP;
    m_activeEffectId = effectId;
    if (effectId == GUI_EFFECT_CROP && !cropWasActive && m_viewMode != PlayerViewModeNone) {
        // The crop tool hears the view in force as it becomes the active tool: a view set a
        // moment before, while another tool was active, was told to nobody.
        Ostrel::Adapters::PlayerWindowPresenter::Instance().UpdatePlayerMode(m_viewMode == PlayerViewModeOutput
                ? Ostrel::UseCases::IPlayerWindowPresenter::Output
                : Ostrel::UseCases::IPlayerWindowPresenter::Input,
            true);
    }
    if (effectId == GUI_EFFECT_NONE) {
        return;
    }
    // Crop in the Input view gives rotate and crop together, and crop in the Output view gives an
    // empty set. Watermark or captions appear in the Output view alone, each by itself.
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

// Needs both an attached video stream and a view: with m_viewMode at None the answer is false even
// while a stream is set.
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
    // Looked up by id at each call instead of being kept, so callers have to expect null.
    return m_currentItem ? m_items.GetItem(m_currentItem) : nullptr;
}

// A failed build ends in ClearSource, which leaves no current item. A failure after the build is
// only logged, and the item stays current.
void PlayerController::OpenItem(std::uint32_t uid, bool fromStart, bool reload)
{
    // Id 0 stands for no item, so a rebuild request with nothing open ends here.
    if (uid == 0) {
        return;
    }
    // Kept in a local because the build pauses playback while detaching, so the state cannot be
    // relied on afterwards.
    bool wasPlaying = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Reopening counts as playing: if a second open comes before the first has resumed,
        // playback still continues afterwards. Test and change share one lock, so the engine's
        // thread cannot alter the state between them.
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
        // The handlers have set Failed before this point, and ClearSource reads that state to keep
        // the frame visible after an error.
        if (!built) {
            ClearSource();
            return;
        }
    }
    try {
        const avTime position = fromStart ? 0 : GetLastPosition();
        m_engine->Seek(position);
        // Called by hand with the position just sought, so the position is reported even when the
        // engine is not playing.
        OnPlaybackPositionChanged(position);
        if (wasPlaying) {
            m_engine->Play();
            SetState(Playing);
        }
        if (m_parentFrame) {
            m_parentFrame->setCurrentIndex(IsVideoShown() ? 1 : 0);
            m_parentFrame->setVisible(true);
        }
        // Comes after the position is set, because UpdateDuration compares it with the new length
        // and may ask for a stop.
        UpdateDuration();
        emit PlayingFileChanged(item ? FileNameOf(*item) : std::string(), IsVideoShown());
    } catch (const std::exception&) {
        LOG(ERROR) << boost::current_exception_diagnostic_information();
    }
}

// Does nothing without a current item, but throws when the current id no longer yields one.
// m_netMutex is not recursive and is held while signals are emitted, so a directly connected
// receiver must not start another build from them.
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
    // Unlocks the proxy on each way out, exceptions included. Being declared after the mutex
    // guard, it runs before m_netMutex is released. The proxy is null until Initialize has run.
    struct Unlock {
        VideoRendererProxyLockable* proxy;
        ~Unlock()
        {
            if (proxy) {
                proxy->Unlock();
            }
        }
    } unlock { m_rendererProxy.get() };

    // The old streams go first. This also clears the four stream flags, so those set below
    // describe the new item alone.
    DetachStreams();
    // Only the Input view plays the source; any other mode, None included, is built as output.
    const Proc::PlayMode mode
        = m_viewMode == PlayerViewModeInput ? Proc::PlayModePlayerSource : Proc::PlayModePlayerOutput;
    Proc::ViewStreams view = item->GetViewStreams(mode, m_visibleEffects);
    m_streamKindFilter = view.streamKindFilter;
    Proc::IVideoViewSourcePtr video = view.video;
    // One audio stream is played, the first of the list; an empty list leaves the sound source
    // null.
    Proc::IAudioViewSourcePtr audio = view.audio.empty() ? Proc::IAudioViewSourcePtr() : view.audio.front();
    if (video) {
        m_hasVideo = m_videoInView = true;
    }
    if (audio) {
        m_hasAudio = m_audioInView = true;
    }
    // Kinds that are not played are excluded, and 0 fills the place of one that is. An item with
    // sound only gives KindVideo, 0, KindSubtitle; subtitles are excluded in each case.
    if (m_streamKindFilter) {
        m_streamKindFilter->SetExcludedKinds({ video ? 0 : Proc::StreamKindFilter::KindVideo,
            audio ? 0 : Proc::StreamKindFilter::KindAudio, Proc::StreamKindFilter::KindSubtitle });
    }
    // With neither stream the method returns normally and the engine stays without sources.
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
            // Passed on because the callers differ: OpenItem marks the failure and clears the
            // source, while OnEffectPageActivated just logs it.
            throw;
        }
    }
}

// The caller must hold m_streamsMutex through the lock passed in; the wait releases it meanwhile
// and takes it again before returning. Testing the flags covers both a spurious wake-up and
// confirmations given before the wait began. After the limit it returns false, and both callers
// carry on regardless.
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
    // Cleared under the lock before SetSources. Clearing them afterwards could erase a
    // confirmation already given, and the wait would then run to its limit.
    m_audioStreamSet = false;
    m_videoStreamSet = false;
    for (Proc::IViewSource* source :
        { static_cast<Proc::IViewSource*>(video.get()), static_cast<Proc::IViewSource*>(audio.get()) }) {
        // Each source is prepared and started before the engine receives it; an absent one is
        // skipped.
        if (source) {
            source->Prepare(0, boost::none);
            source->Start();
        }
    }
    m_engine->SetSources(video, audio);
    WaitForStreams(lock);
}

// Takes the sources away and waits for the engine to confirm it, so it has normally let go of the
// old streams before new ones are requested. A rebuild waits here and again in AttachStreams, so
// with the default limit a silent engine holds the caller for up to 5000 + 5000 = 10000 ms.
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

// The crop tool counts in output length even in the Input view. For a source of 60 s with an
// output of 20 s, the Input view gives 60 s, the Output view 20 s, and the Input view with crop
// active 20 s.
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
        // A still picture has no length of its own, so video keeps NoDuration and only the sound
        // can set the length.
        if (!((sourceIsPicture && m_viewMode == PlayerViewModeInput)
                || (outputIsPicture && m_viewMode == PlayerViewModeOutput))) {
            video = GetItemDuration(*item);
        }
    }
    const avTime audio = IsAudioPlayable() ? GetItemDuration(*item) : NoDuration;
    // NoDuration is meant to exceed real lengths, so the minimum picks the known one: a still with
    // sound of length 500 gives 500. When both are unknown the result is 0.
    const avTime duration = (video == NoDuration && audio == NoDuration) ? 0 : std::min(video, audio);
    // A position at or past the end cannot be played from. With length 0 this holds for position 0
    // too, so a still without sound asks for a stop each time.
    if (GetLastPosition() >= duration) {
        emit StopPlbck();
    }
    emit m_logic->SetDurationSignal(duration);
}

void PlayerController::ShowItem(std::uint32_t uid)
{
    OpenItem(uid, true, true);
    // A failed build has cleared the current item inside OpenItem, so nothing is left to show.
    if (!m_currentItem) {
        return;
    }
    const PlaybackState state = GetPlaybackState();
    if (IsVideoShown()) {
        if (m_videoWindow) {
            m_videoWindow->SetResizeMode(Player::vrmFit);
        }
        m_engine->Seek(GetLastPosition());
        // An engine that is not playing brings no further frames by itself, so it is asked to draw
        // the picture at the position just sought.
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
    // Comes last, when the stream flags tell which controls the strip can offer.
    m_logic->ResetForItem(IsVideoShown(), IsAudioPlayable());
}

void PlayerController::ClearSource()
{
    m_logic->ResetForItem(false, false);
    emit m_logic->SetSourceSignal(std::string(), 0);
    DetachStreams();
    m_engine->SetSubsidiarySource(Proc::IVideoViewSourcePtr());
    m_streamKindFilter.reset();
    // From here on InitializePlaybackNet and OnNeedRebuildNet do nothing until another item is
    // opened.
    m_currentItem = 0;
    m_engine->Seek(0);
    bool failed = false;
    {
        // Position and failure are handled under one lock. The state itself is left as it is, so a
        // failure stays readable afterwards.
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
        // Switches the page by the preset at once; OpenItem sets it again by the streams really
        // attached.
        m_parentFrame->setCurrentIndex(VideoAvailableInPreset(item->GetPreset()) ? 1 : 0);
    }
    OpenItem(itemUid, false, true);
}

void PlayerController::OnVisibleEffectChange(uint32_t itemUid)
{
    // With nothing open, id 0 passes this test, and OpenItem turns it away.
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
    // Only the end of the range is kept; playback does not use the start here.
    m_rangeEnd = right;
}

void PlayerController::OnEffectPageActivated(const std::string& effectId)
{
    m_activeEffectId = effectId;
    m_audioPage = nullptr;
    try {
        // Rebuilds without OpenItem, so the file name is not announced again, the page is not
        // switched, and a failure is logged without changing the state to Failed.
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
        // Takes up again the page that OnEffectPageActivated let go of. Its event filter from
        // SetParentFrame was not removed, so none is installed here.
        m_audioPage = m_parentFrame->widget(0);
    }
}

QObject* PlayerController::GetPlayerFrame()
{
    // Null before Initialize and again once Qt has destroyed the window.
    return m_videoWindowObject.data();
}

void PlayerController::OnPlayerWidgetResized(QSize oldSize, QSize newSize)
{
    if (m_effectCoordinator) {
        m_effectCoordinator->OnPlayerWidgetResized(oldSize, newSize);
    }
}

} // namespace Zelmar
