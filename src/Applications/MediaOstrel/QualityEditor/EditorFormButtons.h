#pragma once

#include <functional>
#include <initializer_list>

class QCheckBox;
class QObject;
class QPushButton;

namespace Zelmar {

namespace Gui {
class ExtendedLabel;
}

namespace Ostrel {

// The buttons every quality editor form shares: Apply, Reset, the apply-to-all box with its
// clickable label, and the small help buttons. The editors differ only in what Apply means, so
// each passes its own reactions; the connections live as long as the editor.
class EditorFormButtons {
public:
    struct Controls {
        QPushButton* apply = nullptr;
        QPushButton* reset = nullptr;
        QCheckBox* applyToAll = nullptr;
        Gui::ExtendedLabel* applyToAllLabel = nullptr;
    };

    // Apply is the form's active button, Reset its rejecting one; the names are what style sheets
    // and tests look for.
    static void CreateApplyAndReset(QPushButton*& apply, QPushButton*& reset);

    // The label toggles the box as if the box itself were clicked, so both report through
    // applyToAllChanged.
    static void Connect(QObject* editor, const Controls& controls, std::function<void()> applied,
        std::function<void()> reset, std::function<void(bool)> applyToAllChanged);

    // A help button shows its tool tip at once when pressed, without waiting for the hover delay.
    static void ConnectHelp(QObject* editor, std::initializer_list<QPushButton*> helpButtons);
};

} // namespace Ostrel
} // namespace Zelmar
