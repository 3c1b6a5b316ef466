#pragma once

#include "Features/Crop/UseCases/IPlayerController.h"
#include "base/Core/EventHandlerList.h"
#include "playback/PlaybackEngine/IVideoRenderer.h"

namespace Zelmar::Ostrel::Adapters {

// The process-wide holder of the player's renderer for the crop tool. The crop frame reaches
// the screen one way only: drawn into an image that the renderer lays over the video, as the
// other tools' overlays are; the transparent view over the player stays hidden meanwhile and
// only maps the mouse onto the frame. GUI thread only.
class PlayerController : public UseCases::IPlayerController {
public:
    static PlayerController& Instance();

    void RegisterEventHandler(UseCases::IPlayerControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IPlayerControllerObserver* observer) override;

    void ShowOverlayImage(const QImage& image) override;

    // The player's side: its renderer (null when the player goes), and a new stream, which
    // starts without the overlay, so the last picture is laid over it again.
    void SetVideoRenderer(const Player::IVideoRendererPtr& renderer);
    // Only the renderer held: another player's going leaves this one's alone.
    void ReleaseVideoRenderer(const Player::IVideoRendererPtr& renderer);
    void ShowOverlayImageAgain();

    // An overlay as the renderer takes it; null for a null image.
    static Proc::ViewFramePtr OverlayFrame(const QImage& rendered);

private:
    PlayerController() = default;

    Core::EventHandlerList<UseCases::IPlayerControllerObserver> m_observers;
    Player::IVideoRendererPtr m_renderer;
    QImage m_image;
};

} // namespace Zelmar::Ostrel::Adapters
