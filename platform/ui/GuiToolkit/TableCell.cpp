/*
 * Builds one-widget frames for table rows and makes the style sheet look again at widgets whose
 * properties changed.
 */
#include "ui/GuiToolkit/TableCell.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QVariant>

namespace Zelmar::GUI {

QFrame* CreateTableCell(QWidget* content, const QString& name, QWidget* parent)
{
    auto* cell = new ZFrame(parent);
    cell->setObjectName(name);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content) {
        // The layout makes the cell the content's parent, so both are deleted together; a null
        // content leaves an empty cell.
        layout->addWidget(content);
    }
    return cell;
}

void RepolishStyle(QWidget* widget, bool recursive)
{
    if (!widget) {
        return;
    }
    // Qt does not re-evaluate property selectors by itself: unpolish drops the old rules and
    // polish applies those that match now.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    if (recursive) {
        // This reaches children at every depth, not just the direct ones.
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            child->style()->unpolish(child);
            child->style()->polish(child);
        }
    }
    widget->update();
}

void ApplyStyleHint(QWidget* widget, const QString& hint)
{
    if (!widget) {
        return;
    }
    widget->setProperty("styleHint", hint);
    RepolishStyle(widget);
}

} // namespace Zelmar::GUI
