#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>

class QWidget;

namespace Zelmar::Gui {

// The program's standard dialogs: thin, uniform wrappers over Qt's so every window asks the same
// way (and a DVD folder is checked before it reaches the file list).
class StandardDialogs {
public:
    // Asks for a DVD folder: a folder that holds "VIDEO_TS", or the "VIDEO_TS" folder itself.
    // A chosen folder that is neither is refused with a warning and the question is asked again
    // from there; returns the chosen folder with native separators, or an empty string when the
    // user cancels.
    static QString getDVDDirectory(QWidget* parent, const QString& caption, const QString& folder,
        QFileDialog::Options options = QFileDialog::ShowDirsOnly);

    // A folder with DVD video: "VIDEO_TS" inside it (any letter case), or the "VIDEO_TS" folder
    // itself holding "VIDEO_TS.IFO".
    static bool IsDvdFolder(const QString& folder);

    static QMessageBox::StandardButton showWarning(QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
        const QString& filter = QString(), QString* selectedFilter = nullptr, QFileDialog::Options options = {});
};

} // namespace Zelmar::Gui
