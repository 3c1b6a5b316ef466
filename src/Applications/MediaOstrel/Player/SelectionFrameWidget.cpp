#include "Player/SelectionFrameWidget.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QWindow>

namespace Zelmar::Ostrel {

SelectionFrameWidget::SelectionFrameWidget(QWidget* parent, QWindow* videoWindow)
    : QGraphicsView(parent)
    , m_videoWindow(videoWindow)
{
    setObjectName(QStringLiteral("selectionFrameView"));
    setScene(new QGraphicsScene(this));
    setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setInteractive(false);
}

SelectionFrameWidget::~SelectionFrameWidget() = default;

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
    scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), sceneRect());
    return image;
}

} // namespace Zelmar::Ostrel
