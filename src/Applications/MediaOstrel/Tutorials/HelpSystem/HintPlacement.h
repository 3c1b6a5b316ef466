#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Zelmar {
namespace HelpSystem {

// The first of the places (top-left corners, in order of preference) where a hint of that size
// lies inside the area and clear of every rectangle it must not cover; failing that, the first
// place moved up above what it would cover, as far as the area allows; the first place when
// nothing serves. All in one coordinate system.
QPoint FirstClearPlace(
    const QSize& hint, const QList<QPoint>& places, const QRect& area, const QList<QRect>& keepClear);

// A widget's rectangle in global coordinates; empty for none or a hidden one.
QRect GlobalRect(const QWidget* widget);

// What a hint over the main window never covers: the list header's output size (and, while
// files are joined, their duration), the remaining time of a batch, and the other hints on
// screen, where shown; global. The hint being placed (except) is left out.
QList<QRect> MainWindowFiguresRects(const QWidget* window, const QWidget* except = nullptr);

} // namespace HelpSystem
} // namespace Zelmar
