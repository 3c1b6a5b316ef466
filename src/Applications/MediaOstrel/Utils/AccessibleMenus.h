#pragma once

class QToolButton;

namespace Zelmar::Util {

// Every entry of every menu is read where it is drawn. Qt ties a menu entry to the first menu that
// was asked about it, for good: an entry that two menus share (the language submenu sits in the
// settings menu and in the hidden menu bar) then reads as hidden, and opens nothing, in the menu
// that shows it. Here an entry belongs to whichever of its menus is open, and its Press does what
// a click does: it closes the menus and triggers the entry, or opens the entry's submenu. Call it
// before the first menu is read; later calls do nothing.
void ExposeMenuEntries();

// A tool button that opens its menu when pressed is reached by the keyboard (Tab) and opened by
// Space, Enter or Down; on the accessibility bus, Press and ShowMenu both open the menu. Qt offers
// such a button only ShowMenu there, and it opens nothing.
void MakeMenuButtonReachable(QToolButton* button);

} // namespace Zelmar::Util
