#pragma once

class QAbstractItemView;

namespace Zelmar::Util {

// A view whose rows are live widgets (persistent editors or item widgets) shows them to screen
// readers as its list items: each row widget is a list item named by its index's
// Qt::AccessibleTextRole and described by Qt::AccessibleDescriptionRole, and the row's own
// buttons and labels are its children. Qt's own item-view accessibility reads only the model's
// cells and never reaches widgets placed over them.
void ExposeRowWidgets(QAbstractItemView* view);

} // namespace Zelmar::Util
