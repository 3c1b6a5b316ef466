/*
 * Wraps Qt's file and message dialogs and adds a check for DVD folders. getDVDDirectory repeats
 * the folder question until IsDvdFolder agrees or the user cancels, warning through showWarning in
 * between.
 */
#include "ui/QtControls/StandardDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Zelmar::Gui {

namespace {

bool HasEntry(const QDir& dir, const QString& name, QDir::Filters filters)
{
    // Listing and comparing the names finds "video_ts" on case-sensitive file systems too, where a
    // direct lookup needs the exact spelling. The filter decides whether files or folders count.
    const QStringList entries = dir.entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool StandardDialogs::IsDvdFolder(const QString& folder)
{
    if (folder.isEmpty()) {
        return false;
    }
    const QFileInfo info(folder);
    if (!info.isDir()) {
        return false;
    }
    const QDir dir(info.absoluteFilePath());
    if (HasEntry(dir, QStringLiteral("VIDEO_TS"), QDir::Dirs)) {
        return true;
    }
    // The folder's own name is not enough: an empty VIDEO_TS is refused, while a parent folder
    // passes above without a look at the files inside.
    return info.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0
        && HasEntry(dir, QStringLiteral("VIDEO_TS.IFO"), QDir::Files);
}

QString StandardDialogs::getDVDDirectory(
    QWidget* parent, const QString& caption, const QString& folder, QFileDialog::Options options)
{
    QString start = folder;
    for (;;) {
        const QString chosen = QFileDialog::getExistingDirectory(parent, caption, start, options);
        if (chosen.isEmpty()) {
            return QString();
        }
        if (IsDvdFolder(chosen)) {
            // Qt's dialog returns forward slashes, so the path is converted only for the caller
            // and the message, while start keeps Qt's form.
            return QDir::toNativeSeparators(chosen);
        }
        showWarning(parent, caption,
            QCoreApplication::translate("StandardDialogs",
                "The folder \"%1\" holds no DVD video. Choose the folder "
                "that contains VIDEO_TS, or VIDEO_TS itself.")
                .arg(QDir::toNativeSeparators(chosen)));
        start = chosen;
    }
}

QMessageBox::StandardButton StandardDialogs::showWarning(QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::warning(parent, title, text, buttons, defaultButton);
}

QString StandardDialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
    const QString& filter, QString* selectedFilter, QFileDialog::Options options)
{
    // An empty result means the user cancelled. Unlike in getDVDDirectory, the path keeps Qt's
    // separators.
    return QFileDialog::getSaveFileName(parent, caption, fileName, filter, selectedFilter, options);
}

} // namespace Zelmar::Gui
