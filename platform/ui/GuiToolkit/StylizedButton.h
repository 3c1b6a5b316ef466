#pragma once

class QAbstractButton;
class QMenu;

namespace Zelmar {
namespace GUI {

class StylizedButton {
public:
    // The button opens the menu when clicked and keeps its pressed (checked) look while the
    // menu is open.
    static void ConnectMenuEvent(QAbstractButton* button, QMenu* menu);
};

} // namespace GUI
} // namespace Zelmar
