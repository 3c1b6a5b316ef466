/*
 * Builds a message box from a numeric level and reports the outcome as a standard button. The
 * static Exec creates a box, sets its default button and runs the member Exec; callers who want
 * other button texts build the box themselves and call SetButtonText before Exec.
 */
#include "ui/QtUtil/AlertBox.h"

#include <QAbstractButton>

namespace Zelmar::Util {

namespace {

// The levels differ from Qt's icon numbers, so a cast would not do: 1 is Error here but
// Information in QMessageBox. Unknown levels get no icon.
QMessageBox::Icon IconForLevel(int level)
{
    switch (level) {
    case AlertBox::Information:
        return QMessageBox::Information;
    case AlertBox::Error:
        return QMessageBox::Critical;
    case AlertBox::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

AlertBox::AlertBox(int level, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
    QWidget* parent, Qt::WindowFlags flags)
    : QMessageBox(IconForLevel(level), title, text, buttons, parent, flags)
{
}

QMessageBox::StandardButton AlertBox::Exec()
{
    exec();
    // exec()'s result is a button only for standard buttons pressed by the user; asking the
    // clicked button also covers the box being closed by other means.
    QAbstractButton* clicked = clickedButton();
    // A custom button also gives NoButton, as it has no standard value.
    return clicked ? standardButton(clicked) : NoButton;
}

bool AlertBox::SetButtonText(QMessageBox::StandardButton which, const QString& text)
{
    QAbstractButton* target = button(which);
    if (!target) {
        return false;
    }
    target->setText(text);
    return true;
}

QMessageBox::StandardButton AlertBox::Exec(int level, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QWidget* parent, Qt::WindowFlags flags,
    QMessageBox::StandardButton defaultButton)
{
    AlertBox box(level, title, text, buttons, parent, flags);
    if (defaultButton != NoButton) {
        box.setDefaultButton(defaultButton);
    }
    return box.Exec();
}

} // namespace Zelmar::Util
