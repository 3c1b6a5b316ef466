#pragma once

class QAbstractItemView;

namespace Zelmar::Util {

// A view whose rows are live widgets (persistent editors or item widgets) shows them to screen
// readers as its list items: each row widget is a list item named by its index's
// Qt::AccessibleTextRole and described by Qt::AccessibleDescriptionRole, and the row's own
// buttons and labels are its children. Qt's own item-view accessibility reads only the model's
// cells and never reaches widgets placed over them.
void ExposeRowWidgets(QAbstractItemView* view);

// A view whose items act when clicked (preset tiles, the rows of a preset pop-up) gives each item
// the Press action, its first and default one, which does what a click does: the item becomes
// the current one and the view reports it clicked. Qt's own items only offer to toggle their
// selection, which highlights an item and chooses nothing. Works with ExposeRowWidgets too.
void ExposeClickableItems(QAbstractItemView* view);

} // namespace Zelmar::Util
