#pragma once

class QAbstractItemView;

namespace Zelmar::Util {

// The rows of a plain item view, as screen readers act on them: each row is a list item (a check
// box where the row can be checked) whose press makes it the view's current row, as a click does,
// and whose toggle checks or unchecks it. In a combo box's pop-up, a press chooses the row as the
// combo box's choice. Qt's own cells answer both actions by selecting alone, which leaves the
// current row and the check marks as they were.
void ExposeItemRows(QAbstractItemView* view);

} // namespace Zelmar::Util
