#pragma once

class QAbstractButton;

namespace Zelmar::Util {

// A checkable button that switches pages is a page tab to screen readers, and its accessible
// actions (press and toggle alike) click it, as a person does. Qt's own button interface toggles
// a checkable button without a click, which only moves the check mark and leaves the page as it
// was.
void ExposeAsTab(QAbstractButton* button);

} // namespace Zelmar::Util
