#pragma once

class QWidget;
class ZFrame;

namespace Zelmar::Util {

// Puts widget into a new frame without margins, so a style sheet can draw a border or a
// background around it. edge (a Qt::Edge value, 0 for none) names the side on which the
// style sheet may draw a line; it is the frame's "edge" property ("left", "top", "right",
// "bottom" or empty). The frame takes widget's place as the child of widget's parent.
ZFrame* wrapWithZFrame(QWidget* widget, int edge);

} // namespace Zelmar::Util
