#include "ui/WidgetKit/ZFrame.h"

#include <QPainter>
#include <QStyleOption>

ZFrame::ZFrame(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
}

void ZFrame::paintEvent(QPaintEvent* event)
{
    // A plain frame draws only its frame; the style sheet's background needs the primitive.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QFrame::paintEvent(event);
}
