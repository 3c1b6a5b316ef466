#pragma once

class QWidget;

namespace Zelmar {
namespace Util {

// Dialogs that come up on their own (an alert after a background job, say), not from a click:
// they belong over the main window while it is on screen and stand alone while it is hidden or
// minimised, so that they never hide behind it or pull it up.
class SpontaneousDialog {
public:
    // Kept as a guarded pointer: a destroyed window is forgotten.
    static void SetMainWindow(QWidget* window);
    static QWidget* GetMainWindow();
    // The parent for such a dialog now, or none.
    static QWidget* Parent();
};

} // namespace Util
} // namespace Zelmar
