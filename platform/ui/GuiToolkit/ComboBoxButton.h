#pragma once

#include "ui/GuiToolkit/DropDownButton.h"

namespace Zelmar::GUI {

// A drop-down button that reads like a combo box: its caption is the current choice and an
// arrow (drawn by the style sheet through the "comboBoxButton" style hint) tells that it opens.
class ComboBoxButton : public DropDownButton {
    Q_OBJECT

public:
    explicit ComboBoxButton(QWidget* parent = nullptr);
};

} // namespace Zelmar::GUI
