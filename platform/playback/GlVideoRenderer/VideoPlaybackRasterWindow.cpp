/*
 * Paints the renderer's snapshot through the shared painter on any paint device, which lets the
 * window's paint event and Grab use one path with the same signals. The factory for both kinds of
 * window is here too.
 */
#include "playback/GlVideoRenderer/VideoPlaybackRasterWindow.h"

#include "playback/GlVideoRenderer/VideoPlaybackOpenglWindow.h"

#include <QPainter>

namespace Zelmar {
namespace Player {

VideoPlaybackRasterWindow::VideoPlaybackRasterWindow(PlayerRendererPtr renderer)
    : VideoPlaybackWindowBase(*this, std::move(renderer))
{
}

void VideoPlaybackRasterWindow::PaintOn(QPaintDevice& device)
{
    QPainter painter(&device);
    emit imageDrawBegin();
    const QRect rect = m_painter.Paint(painter, m_renderer->Take(), size(), m_background, m_mode);
    // Painting ends before the signals go out, so no painter is active on the device while
    // listeners run.
    painter.end();
    if (PlacePicture(rect)) {
        emit imageSizeChange(rect);
    }
    emit frameDrawn();
}

void VideoPlaybackRasterWindow::paintEvent(QPaintEvent*)
{
    PaintOn(*this);
}

// Goes through PaintOn, so it emits the paint signals and updates the kept picture rectangle as
// well.
QImage VideoPlaybackRasterWindow::Grab()
{
    // A 640x360 window at ratio 1.5 gives 960x540 pixels; setting the ratio on the image lets
    // PaintOn keep working in logical units.
    QImage image(size() * devicePixelRatio(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio());
    PaintOn(image);
    return image;
}

IVideoPlaybackWindow* CreateVideoPlaybackWindow(bool openGlWorks, PlayerRendererPtr renderer)
{
    if (openGlWorks) {
        return new VideoPlaybackOpenglWindow(nullptr, std::move(renderer));
    }
    return new VideoPlaybackRasterWindow(std::move(renderer));
}

} // namespace Player
} // namespace Zelmar
