#pragma once

#include "playback/GlVideoRenderer/IVideoPlaybackWindow.h"
#include "playback/GlVideoRenderer/VideoPicturePainter.h"

#include <QColor>
#include <QRasterWindow>

namespace Zelmar {
namespace Player {

// The video window where OpenGL is missing: the same pictures, bars and overlay, drawn with
// QPainter.
class VideoPlaybackRasterWindow : public QRasterWindow, public IVideoPlaybackWindow {
    Q_OBJECT
public:
    explicit VideoPlaybackRasterWindow(PlayerRendererPtr renderer);
    ~VideoPlaybackRasterWindow() override;

    QWindow* GetWindow() override { return this; }
    PlayerRendererPtr GetRenderer() const override { return m_renderer; }
    void SetResizeMode(ViewResizeMode mode) override;
    void SetBackgroundColor(uchar red, uchar green, uchar blue) override;
    void SetOverlayImage(const QImage& image) override;
    QRect GetPictureRect() const override { return m_pictureRect; }

    // The window as it would be painted now, at its device pixel ratio.
    QImage Grab();

signals:
    void imageDrawBegin();
    void imageSizeChange(QRect rect);
    void frameDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintOn(QPaintDevice& device);

    PlayerRendererPtr m_renderer;
    ViewResizeMode m_mode = vrmFit;
    QColor m_background = Qt::black;
    QRect m_pictureRect;
    VideoPicturePainter m_painter;
};

} // namespace Player
} // namespace Zelmar
