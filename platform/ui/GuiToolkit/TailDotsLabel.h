#pragma once

#include "ui/QtControls/ExtendedLabel.h"

namespace Zelmar::GUI {

// A label whose text ends in dots when it does not fit; the full text stays its tool tip.
class TailDotsLabel : public Zelmar::Gui::ExtendedLabel {
    Q_OBJECT

public:
    explicit TailDotsLabel(QWidget* parent = nullptr);
};

} // namespace Zelmar::GUI
