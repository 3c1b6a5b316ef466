#pragma once

#include "Player/PlayerEffectCoordinator.h"

#include "Constants/PlayerTypes.h"
#include "Player/IControlPanelEventObserver.h"
#include "Player/VideoRendererProxyLockable.h"

#include "media/FormatConfig/IPreset.h"
#include "media/ProcessingApi/StreamKindFilter.h"
#include "playback/PlaybackEngine/IPlayerEventObserver.h"
#include "playback/PlaybackEngine/PlayerCoreImpl.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class QStackedWidget;
class QWidget;

namespace Zelmar {

class ControlPanelLogic;
class DataItem;
class IControlPanel;
class IDataItemSource;

namespace App {
class ISettingsManager;
}
namespace Player {
class IAudioOutputDevice;
class IVideoPlaybackWindow;
} // namespace Player

// Plays one item of the list in the preview, before its edits (the Input view) or as it will be
// converted (the Output view). It owns the playback engine, the sound output and the video
// window, which it puts on the video page of the player window. For every item, view and set of
// visible tools it builds the engine's sources from DataItem::GetViewStreams, turns the transport
// controls into engine commands and the engine's reports into signals.
//
// Everything runs on the GUI thread except the two engine notifications, which only update the
// guarded state and emit signals (queued to the GUI thread) or forward work there.
// Whether an output preset writes a picture: the player shows its video page only then. A null
// preset is a caller's fault and throws std::invalid_argument.
bool VideoAvailableInPreset(const Conf::IPresetPtr& preset);

class PlayerController : public QObject, public IControlPanelEventObserver, public Player::IPlayerEventObserver {
    Q_OBJECT
public:
    // settings: where the volume is kept; empty for the application's settings.
    explicit PlayerController(IDataItemSource& items, std::shared_ptr<App::ISettingsManager> settings = nullptr);
    ~PlayerController() override;

    void SetParentFrame(QStackedWidget* frame);
    void SetControlPanel(IControlPanel* panel);
    // Creates the video window once; throws std::logic_error without a parent frame.
    void Initialize();

    void SetViewMode(PlayerViewMode mode);
    PlayerViewMode GetViewMode() const { return m_viewMode; }
    PlaybackState GetPlaybackState() const;
    void SetPlaybackEnabled(bool enabled) { m_playbackEnabled = enabled; }
    void SetActive(bool active) { SetPlaybackEnabled(active); }
    void SetFullScreen(bool fullScreen);
    void UpdateVisibleEffects(const std::string& effectId, const int& viewMode);
    const std::set<std::string>& GetVisibleEffects() const { return m_visibleEffects; }

    void OpenItem(std::uint32_t uid, bool fromStart, bool reload);
    void OpenItem(std::uint32_t uid, bool reload) { OpenItem(uid, false, reload); }
    void ShowItem(std::uint32_t uid);
    void ClearSource();
    void InitializePlaybackNet();

    std::uint32_t GetCurrentItem() const { return m_currentItem; }
    avTime GetLastPosition() const;
    Player::PlayerCoreImpl& GetEngine() { return *m_engine; }
    ControlPanelLogic* GetControlPanelLogic() const { return m_logic; }
    Player::IVideoPlaybackWindow* GetVideoWindow() const;
    bool IsVideoShown() const;
    bool IsAudioPlayable() const;

    // How long the GUI thread waits at most for the engine to take new sources. The engine
    // answers at once in practice; the bound keeps a stuck engine from freezing the window.
    static constexpr std::chrono::milliseconds StreamsWaitLimit { 5000 };
    void SetStreamsWaitLimit(std::chrono::milliseconds limit) { m_streamsWaitLimit = limit; }

    // IControlPanelEventObserver
    void SetPosition(avTime position) override;
    void OnButtonClicked(int code) override;
    void OnCheckBoxToggled(int code, bool state) override;
    void OnVolumeChanged(int volume) override;

    // Player::IPlayerEventObserver, on the engine's thread
    void OnPlaybackPositionChanged(avTime position) override;
    void OnPlayerStatusChanged(Player::PlayerStatus status) override;

    static const char* StatusName(int status);

signals:
    void EffectPanelUpdate();
    void PlayPlbck();
    void PausePlbck();
    void StopPlbck();
    void VideoStreamChanged();
    void RequestEffectSettings();
    void PlayingFileChanged(const std::string& fileName, bool showsVideo);
    void FullscreenStateChanged(bool fullScreen);
    void InputFileIOError();
    void PlaybackError();
    // Emitted on the engine's thread too: connect queued where the receiver is on the GUI thread.
    void PlaybackPositionChanged(qint64 position);

public slots:
    void StartPlayback();
    void StopPlayback();
    void PausePlayback();
    void OnPlayerWidgetResized(QSize oldSize, QSize newSize);
    void OnVisibleEffectChange(uint32_t itemUid);
    void OnNeedRebuildNet();
    void OnPresetChangedForItem(uint32_t itemUid);
    void changeTranscodingRange(Zelmar::avTime, Zelmar::avTime right);
    void OnEffectPageActivated(const std::string& effectId);
    void OnEffectPanelDeactivated();
    QObject* GetPlayerFrame();
    // Puts the overlays of the tool being edited over the picture; empty before Initialize.
    PlayerEffectCoordinator* GetEffectCoordinator() const { return m_effectCoordinator; }

private slots:
    void HandleStopClick();
    void HandlePlayPauseClick();
    void HandleNextFrameClicked();
    void HandlePrevFrameClicked();
    void HandleFirstFrameClicked();
    void HandleLastFrameClicked();
    void OnGoWindowed();
    // The end of the stream, on the GUI thread: back to the start, or the source is gone.
    void OnEndOfStream();
    void OnRangeEndReached();
    void OnImageSizeChange(QRect rect);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::shared_ptr<DataItem> GetItem() const;
    void SetState(PlaybackState state);
    void AttachStreams(const Proc::IVideoViewSourcePtr& video, const Proc::IAudioViewSourcePtr& audio);
    void DetachStreams();
    // Waits, with the bound, for both stream notifications of the last SetSources.
    bool WaitForStreams(std::unique_lock<std::mutex>& lock);
    avTime GetItemDuration(const DataItem& item) const;
    void UpdateDuration();
    bool FramesMayStep() const;
    int Volume() const;

    IDataItemSource& m_items;
    std::shared_ptr<App::ISettingsManager> m_settings;

    mutable std::mutex m_stateMutex;
    Player::PlayerStatus m_engineStatus = Player::psPlaybackStopped;
    avTime m_lastPosition = 0;
    PlaybackState m_state = Idle;

    std::uint32_t m_currentItem = 0;
    std::set<std::string> m_visibleEffects;
    boost::intrusive_ptr<Player::PlayerCoreImpl> m_engine;
    std::shared_ptr<Player::IAudioOutputDevice> m_audioDevice;
    Player::IVideoPlaybackWindow* m_videoWindow = nullptr;
    QPointer<QObject> m_videoWindowObject;
    QPointer<QWidget> m_videoContainer;
    QStackedWidget* m_parentFrame = nullptr;
    ControlPanelLogic* m_logic = nullptr;
    IControlPanel* m_controlPanel = nullptr;
    QPointer<QWidget> m_audioPage;
    PlayerViewMode m_viewMode = PlayerViewModeNone;
    VideoRendererProxyLockablePtr m_rendererProxy;
    QPointer<PlayerEffectCoordinator> m_effectCoordinator;
    std::shared_ptr<Proc::StreamKindFilter> m_streamKindFilter;
    bool m_hasAudio = false;
    bool m_audioInView = false;
    bool m_hasVideo = false;
    bool m_videoInView = false;
    bool m_playbackEnabled = false;
    bool m_fullScreen = false;
    Qt::MouseButtons m_pressedButtons = Qt::NoButton;
    std::atomic<avTime> m_rangeEnd { -1 };
    std::atomic<bool> m_pauseAtRangeEnd { false };
    std::string m_activeEffectId;

    bool m_audioStreamSet = false;
    bool m_videoStreamSet = false;
    std::mutex m_streamsMutex;
    std::condition_variable m_streamsChanged;
    std::mutex m_netMutex;
    std::chrono::milliseconds m_streamsWaitLimit = StreamsWaitLimit;
    QTimer m_clickTimer;
};

} // namespace Zelmar
