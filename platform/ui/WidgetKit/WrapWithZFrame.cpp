/*
 * Builds a frame around a widget by giving the frame the widget's parent and then moving the
 * widget into the frame's layout.
 */
#include "ui/WidgetKit/WrapWithZFrame.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QVBoxLayout>
#include <QVariant>

namespace Zelmar::Util {

ZFrame* wrapWithZFrame(QWidget* widget, int edge)
{
    // The parent is read before addWidget below, which makes the frame the widget's parent. A null
    // widget gives an empty frame without a parent.
    auto* frame = new ZFrame(widget ? widget->parentWidget() : nullptr);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QString edgeName;
    switch (edge) {
    case Qt::LeftEdge:
        edgeName = QStringLiteral("left");
        break;
    case Qt::TopEdge:
        edgeName = QStringLiteral("top");
        break;
    case Qt::RightEdge:
        edgeName = QStringLiteral("right");
        break;
    case Qt::BottomEdge:
        edgeName = QStringLiteral("bottom");
        break;
    default:
        break;
    }
    // Combined edges match no case and leave the name empty, as 0 does.
    frame->setProperty("edge", edgeName);
    if (widget) {
        layout->addWidget(widget);
    }
    return frame;
}

} // namespace Zelmar::Util
