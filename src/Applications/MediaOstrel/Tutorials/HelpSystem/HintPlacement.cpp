/*
 * Finds a spot for a floating hint by working on plain rectangles. FirstClearPlace tries the
 * preferred corners as they are, then slides each one upwards past whatever blocks it. The other
 * two functions turn live widgets into global rectangles, which can serve as its area and as the
 * rectangles to keep clear.
 */
#include "Tutorials/HelpSystem/HintPlacement.h"

#include <QWidget>

#include <algorithm>

namespace Zelmar {
namespace HelpSystem {

QPoint FirstClearPlace(const QSize& hint, const QList<QPoint>& places, const QRect& area, const QList<QRect>& keepClear)
{
    const auto inside = [&](const QRect& rect) { return area.isEmpty() || area.contains(rect); };
    // QRect::intersects is false for a null rectangle, so a null result here can only mean that
    // nothing is covered.
    const auto covered = [&](const QRect& rect) {
        const auto found = std::find_if(
            keepClear.begin(), keepClear.end(), [&](const QRect& kept) { return kept.intersects(rect); });
        return found == keepClear.end() ? QRect() : *found;
    };
    for (const QPoint& place : places) {
        const QRect rect(place, hint);
        if (inside(rect) && covered(rect).isNull()) {
            return place;
        }
    }
    for (const QPoint& place : places) {
        QRect rect(place, hint);
        // Each move lifts the hint wholly above one rectangle, which then cannot block it again.
        // With n rectangles, n moves are therefore enough, and the extra round checks the last
        // position.
        for (int step = 0; step <= keepClear.size() && inside(rect); ++step) {
            const QRect kept = covered(rect);
            if (kept.isNull()) {
                return rect.topLeft();
            }
            // With a kept top of 200 and a hint 50 high, the bottom becomes 196 and the top 147,
            // leaving three free rows between them.
            rect.moveBottom(kept.top() - 4);
        }
    }
    return places.isEmpty() ? QPoint() : places.front();
}

QRect GlobalRect(const QWidget* widget)
{
    if (!widget || !widget->isVisible()) {
        return QRect();
    }
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QList<QRect> MainWindowFiguresRects(const QWidget* window, const QWidget* except)
{
    QList<QRect> rects;
    if (!window) {
        return rects;
    }
    static const char* const figures[] = { "textOutputSizeNormalModeLabel", "imageOutputSizeNormalModeLabel",
        "textOutputSizeJoinModeLabel", "imageOutputSizeJoinModeLabel", "textDurationLabel", "remainingTimeLabel",
        "remainingTimeTextLabel", "joinToolTip", "backgroundModeToolTip", "mainFormHelpHint", "onboardingTooltip" };
    for (const char* name : figures) {
        for (const QWidget* widget : window->findChildren<QWidget*>(QLatin1String(name))) {
            // Without this the hint would count its own present position, or a part of itself, as
            // an obstacle.
            if (except && (widget == except || except->isAncestorOf(widget))) {
                continue;
            }
            const QRect rect = GlobalRect(widget);
            if (!rect.isEmpty()) {
                rects.append(rect);
            }
        }
    }
    return rects;
}

} // namespace HelpSystem
} // namespace Zelmar
