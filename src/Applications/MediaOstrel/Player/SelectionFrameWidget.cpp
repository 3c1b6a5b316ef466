/*
 * Takes mouse input from another object on behalf of a transparent graphics view and paints the
 * view's scene into an image. While mouseHandling is set, the event filter hands the source's
 * events to the view's own handlers and decides which of them the source still gets.
 */
#include "Player/SelectionFrameWidget.h"

#include <QGraphicsScene>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace Zelmar::Ostrel {

SelectionFrameWidget::SelectionFrameWidget(QWidget* parent, QObject* eventSource)
    : QGraphicsView(parent)
    , m_eventSource(eventSource)
{
    setObjectName(QStringLiteral("selectionFrameView"));
    setScene(new QGraphicsScene(this));
    setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // While interaction is off, QGraphicsView passes no mouse events to the scene's items, so what
    // eventFilter forwards reaches them once setInteractive(true) has been called.
    setInteractive(false);
    // Scene and view share their origin: the scene's coordinates are those of the picture area.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (m_eventSource) {
        m_eventSource->installEventFilter(this);
    }
}

SelectionFrameWidget::~SelectionFrameWidget()
{
    // The source can be destroyed before this view; the QPointer is null then.
    if (m_eventSource) {
        m_eventSource->removeEventFilter(this);
    }
}

bool SelectionFrameWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!mouseHandling || watched != m_eventSource) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The position is passed on unchanged, so the source and this view have to share their
        // origin and scale.
        mousePressEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseMove:
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
        QGraphicsView::event(event);
        return false;
    default:
        return false;
    }
}

QImage SelectionFrameWidget::RenderToImage()
{
    const QSize size = this->size();
    if (size.isEmpty() || !scene()) {
        return QImage();
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The scene rectangle is fitted into the image with its aspect ratio kept, so one scene unit
    // makes one pixel when that rectangle has the view's size.
    scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), sceneRect());
    return image;
}

} // namespace Zelmar::Ostrel
