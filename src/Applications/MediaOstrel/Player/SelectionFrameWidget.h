#pragma once

#include <QGraphicsView>
#include <QPointer>


namespace Zelmar::Ostrel {

// The transparent view laid over the preview picture: its scene holds the items of the tool
// that draws on the picture. The video itself is a native window the view cannot cover, so the
// scene reaches the screen as an image the renderer draws over the video.
class SelectionFrameWidget : public QGraphicsView {
    Q_OBJECT
public:
    // eventSource: the video window, whose mouse input the view takes while it handles the mouse.
    SelectionFrameWidget(QWidget* parent, QObject* eventSource);
    ~SelectionFrameWidget() override;

    // While set, presses and releases over the picture move the frames instead of reaching the
    // video window; moves reach both.
    bool mouseHandling = false;
    // The video window whose input the view takes.
    QObject* GetEventSource() const { return m_eventSource; }

    void SetWorkRect(const QRectF& rect) { m_workRect = rect; }
    QRectF GetWorkRect() const { return m_workRect; }
    // The scene as the view shows it: the view's size, premultiplied ARGB, transparent around
    // the items.
    QImage RenderToImage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_eventSource;
    QRectF m_workRect;
};

} // namespace Zelmar::Ostrel
