#pragma once

#include <QGraphicsView>
#include <QPointer>

class QWindow;

namespace Zelmar::Ostrel {

// The transparent view laid over the preview picture: its scene holds the items of the tool
// that draws on the picture. The video itself is a native window the view cannot cover, so the
// scene reaches the screen as an image the renderer draws over the video.
class SelectionFrameWidget : public QGraphicsView {
    Q_OBJECT
public:
    SelectionFrameWidget(QWidget* parent, QWindow* videoWindow);
    ~SelectionFrameWidget() override;

    void SetWorkRect(const QRectF& rect) { m_workRect = rect; }
    QRectF GetWorkRect() const { return m_workRect; }
    // The scene as the view shows it: the view's size, premultiplied ARGB, transparent around
    // the items.
    QImage RenderToImage();

private:
    QPointer<QWindow> m_videoWindow;
    QRectF m_workRect;
};

} // namespace Zelmar::Ostrel
