#pragma once

#include "playback/GlVideoRenderer/IVideoPlaybackWindow.h"

#include <QColor>
#include <QRect>

class QPaintDeviceWindow;

namespace Zelmar {
namespace Player {

// What both video windows do alike: every change of the renderer repaints the window, and so does
// a new resize mode or background colour; where the picture went last is kept for the caller.
class VideoPlaybackWindowBase : public IVideoPlaybackWindow {
public:
    QWindow* GetWindow() override;
    PlayerRendererPtr GetRenderer() const override { return m_renderer; }
    void SetResizeMode(ViewResizeMode mode) override;
    void SetBackgroundColor(uchar red, uchar green, uchar blue) override;
    void SetOverlayImage(const QImage& image) override;
    QRect GetPictureRect() const override { return m_pictureRect; }

protected:
    // window: the window this is part of (its Qt base is made before this one); renderer: empty
    // for a new one.
    VideoPlaybackWindowBase(QPaintDeviceWindow& window, PlayerRendererPtr renderer);
    ~VideoPlaybackWindowBase() override;

    // Keeps where the picture went; true when that moved, for the window to tell its listeners.
    bool PlacePicture(const QRect& rect);

    const PlayerRendererPtr m_renderer;
    ViewResizeMode m_mode = vrmFit;
    QColor m_background = Qt::black;

private:
    QPaintDeviceWindow& m_window;
    QRect m_pictureRect;
};

} // namespace Player
} // namespace Zelmar
