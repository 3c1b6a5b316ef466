#pragma once

#include <QString>

class QFrame;
class QWidget;

namespace Zelmar::GUI {

// A frame named `name` holding `content` alone in a compact layout: a cell of a row whose
// padding and borders the style sheet gives by the cell's name.
QFrame* CreateTableCell(QWidget* content, const QString& name, QWidget* parent = nullptr);

// Re-evaluates the style sheet for the widget (and its children) after a dynamic property that
// the sheet selects on has changed.
void RepolishStyle(QWidget* widget, bool recursive = false);

// Sets the "styleHint" property and re-polishes.
void ApplyStyleHint(QWidget* widget, const QString& hint);

} // namespace Zelmar::GUI
