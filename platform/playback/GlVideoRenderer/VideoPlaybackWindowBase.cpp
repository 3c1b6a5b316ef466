/*
 * Links a renderer to its window: the constructor installs a handler that queues a repaint, the
 * destructor takes it away, and the setters keep what the next paint reads.
 */
#include "playback/GlVideoRenderer/VideoPlaybackWindowBase.h"

#include <QPaintDeviceWindow>
#include <QPointer>

namespace Zelmar {
namespace Player {

// A renderer holds a single handler, so giving it to another window replaces this one's.
VideoPlaybackWindowBase::VideoPlaybackWindowBase(QPaintDeviceWindow& window, PlayerRendererPtr renderer)
    : m_renderer(renderer ? std::move(renderer) : PlayerRenderer::Create())
    , m_window(window)
{
    QPointer<QPaintDeviceWindow> self(&window);
    m_renderer->SetChangedHandler([self] {
        // From the engine's thread: the window redraws on its own, queued.
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                // The window may be gone by the time the queued call runs; the QPointer is then
                // empty.
                if (self) {
                    self->update();
                }
            },
            Qt::QueuedConnection);
    });
}

VideoPlaybackWindowBase::~VideoPlaybackWindowBase()
{
    // The Qt base is destroyed after this one, so the window still exists here. The call also
    // waits for a handler that is just running on the engine's thread.
    m_renderer->SetChangedHandler(nullptr);
}

QWindow* VideoPlaybackWindowBase::GetWindow()
{
    return &m_window;
}

void VideoPlaybackWindowBase::SetResizeMode(ViewResizeMode mode)
{
    m_mode = mode;
    m_window.update();
}

void VideoPlaybackWindowBase::SetBackgroundColor(uchar red, uchar green, uchar blue)
{
    m_background = QColor(red, green, blue);
    m_window.update();
}

void VideoPlaybackWindowBase::SetOverlayImage(const QImage& image)
{
    // No update() needed: the renderer's changed handler asks for the repaint.
    m_renderer->SetOverlayImage(image);
}

bool VideoPlaybackWindowBase::PlacePicture(const QRect& rect)
{
    if (rect == m_pictureRect) {
        return false;
    }
    m_pictureRect = rect;
    return true;
}

} // namespace Player
} // namespace Zelmar
