/*
 * Forwards drawing calls to the wrapped renderer, and does nothing when there is none.
 */
#include "Player/VideoRendererProxyLockable.h"

namespace Zelmar {

VideoRendererProxyLockable::VideoRendererProxyLockable(Player::IVideoRendererPtr renderer)
    : m_renderer(std::move(renderer))
{
}

void VideoRendererProxyLockable::RenderFrame(const Proc::ViewFramePtr& frame)
{
    // Only an empty frame is held back by the lock; a real frame is drawn even while locked, and
    // layers and format changes ignore the lock.
    if (!m_renderer || (m_locked && !frame)) {
        return;
    }
    m_renderer->RenderFrame(frame);
}

void VideoRendererProxyLockable::RenderLayer(const Proc::ViewFramePtr& frame, unsigned layer)
{
    if (m_renderer) {
        m_renderer->RenderLayer(frame, layer);
    }
}

void VideoRendererProxyLockable::SetFrameFormat(int width, int height, double pixelAspect)
{
    if (m_renderer) {
        m_renderer->SetFrameFormat(width, height, pixelAspect);
    }
}

} // namespace Zelmar
