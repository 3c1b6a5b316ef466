#include "playback/GlVideoRenderer/VideoPlaybackRasterWindow.h"

#include "playback/GlVideoRenderer/VideoPlaybackOpenglWindow.h"

#include <QPainter>
#include <QPointer>

namespace Zelmar {
namespace Player {

VideoPlaybackRasterWindow::VideoPlaybackRasterWindow(PlayerRendererPtr renderer)
    : m_renderer(renderer ? std::move(renderer) : PlayerRenderer::Create())
{
    QPointer<VideoPlaybackRasterWindow> self(this);
    m_renderer->SetChangedHandler([self] {
        // From the engine's thread: the window redraws on its own, queued.
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) {
                    self->update();
                }
            },
            Qt::QueuedConnection);
    });
}

VideoPlaybackRasterWindow::~VideoPlaybackRasterWindow()
{
    m_renderer->SetChangedHandler(nullptr);
}

void VideoPlaybackRasterWindow::SetResizeMode(ViewResizeMode mode)
{
    m_mode = mode;
    update();
}

void VideoPlaybackRasterWindow::SetBackgroundColor(uchar red, uchar green, uchar blue)
{
    m_background = QColor(red, green, blue);
    update();
}

void VideoPlaybackRasterWindow::SetOverlayImage(const QImage& image)
{
    m_renderer->SetOverlayImage(image);
}

void VideoPlaybackRasterWindow::PaintOn(QPaintDevice& device)
{
    QPainter painter(&device);
    emit imageDrawBegin();
    const QRect rect = m_painter.Paint(painter, m_renderer->Take(), size(), m_background, m_mode);
    painter.end();
    if (rect != m_pictureRect) {
        m_pictureRect = rect;
        emit imageSizeChange(rect);
    }
    emit frameDrawn();
}

void VideoPlaybackRasterWindow::paintEvent(QPaintEvent*)
{
    PaintOn(*this);
}

QImage VideoPlaybackRasterWindow::Grab()
{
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
