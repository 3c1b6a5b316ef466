#pragma once

#include <QMessageBox>

namespace Zelmar::Util {

// The program's message box. The level picks the icon: 0 information, 1 error, 2 question.
class AlertBox : public QMessageBox {
    Q_OBJECT

public:
    enum Level { Information = 0, Error = 1, Question = 2 };

    static constexpr Qt::WindowFlags DefaultFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

    AlertBox(int level, const QString& title, const QString& text, QMessageBox::StandardButtons buttons = NoButton,
        QWidget* parent = nullptr, Qt::WindowFlags flags = DefaultFlags);

    // Shows the box modally; the standard button the user pressed, or NoButton when the box was
    // closed without one.
    QMessageBox::StandardButton Exec();

    // Replaces the text of one of the box's standard buttons; false when the box has no such button.
    bool SetButtonText(QMessageBox::StandardButton which, const QString& text);

    static QMessageBox::StandardButton Exec(int level, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = NoButton, QWidget* parent = nullptr,
        Qt::WindowFlags flags = DefaultFlags, QMessageBox::StandardButton defaultButton = NoButton);
};

} // namespace Zelmar::Util
