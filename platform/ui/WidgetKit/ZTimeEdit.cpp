/*
 * Behaves as a plain QTimeEdit; the constructor only passes the parent on.
 */
#include "ui/WidgetKit/ZTimeEdit.h"

ZTimeEdit::ZTimeEdit(QWidget* parent)
    : QTimeEdit(parent)
{
}
