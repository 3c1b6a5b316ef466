#pragma once

#include "playback/GlVideoRenderer/PlayerRenderer.h"
#include "playback/GlVideoRenderer/ViewResizeMode.h"

#include <QImage>
#include <QtGlobal>

class QWindow;

namespace Zelmar {
namespace Player {

// What both video windows offer: the one drawn with OpenGL and the one drawn with QPainter where
// OpenGL is missing. Both emit imageDrawBegin() before and frameDrawn() after each picture, and
// imageSizeChange(QRect) when the picture's place in the window changes.
class IVideoPlaybackWindow {
public:
    virtual ~IVideoPlaybackWindow() = default;

    virtual QWindow* GetWindow() = 0;
    virtual PlayerRendererPtr GetRenderer() const = 0;
    virtual void SetResizeMode(ViewResizeMode mode) = 0;
    virtual void SetBackgroundColor(uchar red, uchar green, uchar blue) = 0;
    // Drawn over the whole window; an image made at the window's size times its device pixel
    // ratio maps pixel for pixel. A null image removes it.
    virtual void SetOverlayImage(const QImage& image) = 0;
    // Where the picture is drawn, in the window's own (device-independent) pixels.
    virtual QRect GetPictureRect() const = 0;
};

// The OpenGL window where OpenGL works (the start-up's check), else the QPainter one. The caller
// owns the window (QWidget::createWindowContainer takes it over). renderer: empty for a new one.
IVideoPlaybackWindow* CreateVideoPlaybackWindow(bool openGlWorks, PlayerRendererPtr renderer = PlayerRendererPtr());

} // namespace Player
} // namespace Zelmar
