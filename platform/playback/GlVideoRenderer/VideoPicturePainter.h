#pragma once

#include "playback/GlVideoRenderer/PlayerRenderer.h"

#include <QColor>
#include <QImage>

class QPainter;

namespace Zelmar {
namespace Player {

// Draws the picture, its bars and the overlay with QPainter: the window without OpenGL, and the
// OpenGL window when its shaders fail. Keeps the last converted picture, so a repaint without a
// new frame converts nothing.
class VideoPicturePainter {
public:
    // Returns where the picture went (logical pixels of area).
    QRect Paint(QPainter& painter, const PlayerRenderer::Picture& picture, QSize area, const QColor& background,
        ViewResizeMode mode);

private:
    std::uint64_t m_serial = ~std::uint64_t(0);
    QImage m_image;
};

} // namespace Player
} // namespace Zelmar
