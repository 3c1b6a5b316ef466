#pragma once

#include "playback/PlaybackEngine/IVideoRenderer.h"

#include <atomic>

namespace Zelmar {

// The renderer the engine draws through: it passes everything on to the video window's renderer
// except, while locked, the empty frames that new sources bring, so the window keeps showing the
// last picture while the player rebuilds its sources. Create it most-derived
// (new RefCountImpl<VideoRendererProxyLockable>(renderer)).
class VideoRendererProxyLockable : public Player::IVideoRenderer {
public:
    explicit VideoRendererProxyLockable(Player::IVideoRendererPtr renderer);

    void RenderFrame(const Proc::ViewFramePtr& frame) override;
    void RenderLayer(const Proc::ViewFramePtr& frame, unsigned layer) override;
    void SetFrameFormat(int width, int height, double pixelAspect) override;

    void Lock() { m_locked = true; }
    void Unlock() { m_locked = false; }
    bool IsLocked() const { return m_locked; }

private:
    Player::IVideoRendererPtr m_renderer;
    std::atomic<bool> m_locked { false };
};

using VideoRendererProxyLockablePtr = boost::intrusive_ptr<VideoRendererProxyLockable>;

} // namespace Zelmar
