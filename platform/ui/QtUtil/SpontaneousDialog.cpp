/*
 * Keeps one window pointer for the whole process, which SetMainWindow writes and Parent checks
 * afresh at each call, so the answer follows the window's present state.
 */
#include "ui/QtUtil/SpontaneousDialog.h"

#include <QPointer>
#include <QWidget>

namespace Zelmar {
namespace Util {

namespace {
QPointer<QWidget>& MainWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

void SpontaneousDialog::SetMainWindow(QWidget* window)
{
    MainWindow() = window;
}

QWidget* SpontaneousDialog::GetMainWindow()
{
    return MainWindow().data();
}

QWidget* SpontaneousDialog::Parent()
{
    QWidget* window = MainWindow().data();
    // Qt still counts a minimised window as visible, hence the separate test.
    if (!window || !window->isVisible() || window->isMinimized()) {
        return nullptr;
    }
    return window;
}

} // namespace Util
} // namespace Zelmar
