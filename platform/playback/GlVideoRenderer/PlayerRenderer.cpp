/*
 * Keeps the latest picture and overlay under one mutex and lends out whole snapshots of them, so
 * the engine's thread can write while a window reads. The setters raise a serial number after a
 * change and then call Changed, which runs the window's handler outside the picture lock; the
 * window answers later with Take and compares serials to see what is new. PictureRect holds no
 * state and gives both windows the same placement.
 */
#include "playback/GlVideoRenderer/PlayerRenderer.h"

#include "base/RefCount/RefCountImpl.h"

#include <cmath>

namespace Zelmar {
namespace Player {

boost::intrusive_ptr<PlayerRenderer> PlayerRenderer::Create()
{
    return boost::intrusive_ptr<PlayerRenderer>(new RefCountImpl<PlayerRenderer>());
}

void PlayerRenderer::RenderFrame(const Proc::ViewFramePtr& frame)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_picture.frame = frame;
        ++m_picture.frameSerial;
    }
    Changed();
}

void PlayerRenderer::RenderLayer(const Proc::ViewFramePtr& frame, unsigned layer)
{
    if (layer != OVERLAY_LAYER) {
        return;
    }
    // The conversion happens here, off the GUI thread.
    SetOverlayImage(frame ? frame->ToImage() : QImage());
}

// Raises no serial and asks for no redraw: the new pixel shape takes effect with the next repaint,
// so it has to be set before the frame it belongs to.
void PlayerRenderer::SetFrameFormat(int, int, double pixelAspect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_picture.pixelAspect = pixelAspect > 0 ? pixelAspect : 1.0;
}

void PlayerRenderer::SetOverlayImage(const QImage& image)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The OpenGL window uploads these bytes as GL_RGBA, so the byte order is fixed here.
        m_picture.overlay = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGBA8888);
        ++m_picture.overlaySerial;
    }
    Changed();
}

PlayerRenderer::Picture PlayerRenderer::Take() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picture;
}

void PlayerRenderer::SetChangedHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    m_changed = std::move(handler);
}

// The handler runs with m_handlerMutex held, so SetChangedHandler returns only after a running
// call has ended. A handler that sets a handler or changes the picture itself would deadlock.
void PlayerRenderer::Changed()
{
    std::lock_guard<std::mutex> lock(m_handlerMutex);
    if (m_changed) {
        m_changed();
    }
}

QRect PlayerRenderer::PictureRect(QSize stored, double pixelAspect, QSize area, ViewResizeMode mode)
{
    if (stored.isEmpty() || area.isEmpty()) {
        return QRect();
    }
    if (mode == vrmStretch) {
        return QRect(QPoint(0, 0), area);
    }
    const double shownWidth = stored.width() * (pixelAspect > 0 ? pixelAspect : 1.0);
    // The smaller scale keeps the whole picture inside. Stored 720x576 with pixel aspect 16/15 is
    // shown 768 wide; in 1920x1080 the scales are 2.5 and 1.875, so it becomes 1440x1080 at x 240,
    // y 0.
    const double scale = std::min(area.width() / shownWidth, double(area.height()) / stored.height());
    const int width = std::max(1, int(std::lround(shownWidth * scale)));
    const int height = std::max(1, int(std::lround(stored.height() * scale)));
    return QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

} // namespace Player
} // namespace Zelmar
