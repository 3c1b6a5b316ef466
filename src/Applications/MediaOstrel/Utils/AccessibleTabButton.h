#pragma once

class QAbstractButton;

namespace Zelmar::Util {

// A checkable button that switches pages is a page tab to screen readers, and its accessible
// actions (press and toggle alike) click it, as a person does. Qt's own button interface toggles
// a checkable button without a click, which only moves the check mark and leaves the page as it
// was.
void ExposeAsTab(QAbstractButton* button);

// The same for a checkable button that stays a check box to screen readers (a tile that switches
// a look on and off): its owner hears clicks only, so press and toggle click it.
void ExposeAsClickableCheckBox(QAbstractButton* button);

} // namespace Zelmar::Util
