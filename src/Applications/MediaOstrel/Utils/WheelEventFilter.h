#pragma once

#include <QObject>

namespace Zelmar {

// While a spin box has the keyboard focus, the mouse wheel turned over any other control of the
// window changes nothing: the user who is typing a number does not alter a combo box or scroll
// the list by brushing the wheel. Installed on the widget that is its parent.
class WheelEventFilter : public QObject {
public:
    explicit WheelEventFilter(QObject* parent);

    // One filter on each widget the window holds now, and strong focus for its combo boxes, so
    // that only a click or the tab key gives them the focus.
    static void InstallOnChildren(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Zelmar
