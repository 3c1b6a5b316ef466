#pragma once

#include "playback/GlVideoRenderer/VideoPicturePainter.h"
#include "playback/GlVideoRenderer/VideoPlaybackWindowBase.h"

#include <QRasterWindow>

namespace Zelmar {
namespace Player {

// The video window where OpenGL is missing: the same pictures, bars and overlay, drawn with
// QPainter.
class VideoPlaybackRasterWindow : public QRasterWindow, public VideoPlaybackWindowBase {
    Q_OBJECT
public:
    explicit VideoPlaybackRasterWindow(PlayerRendererPtr renderer);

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

    VideoPicturePainter m_painter;
};

} // namespace Player
} // namespace Zelmar
