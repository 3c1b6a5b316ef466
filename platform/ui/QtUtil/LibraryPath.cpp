/*
 * Reduces the library name to a single path component and joins it to a base folder; the path is
 * only computed, nothing is created on disk.
 */
#include "ui/QtUtil/LibraryPath.h"

#include <QDir>
#include <QStandardPaths>

namespace Zelmar::Util {

QString GetZelmarLibraryPath(const QString& name)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (base.isEmpty()) {
        base = QDir::homePath();
    }
    QString folder = name.trimmed();
    folder.replace(QLatin1Char('/'), QLatin1Char('_'));
    folder.replace(QLatin1Char('\\'), QLatin1Char('_'));
    folder.remove(QChar(0));
    // "." would name the base itself and ".." its parent, so both give the base; "a/.." has
    // already become "a_..", an ordinary name.
    if (folder.isEmpty() || folder == QLatin1String(".") || folder == QLatin1String("..")) {
        return QDir::cleanPath(base);
    }
    return QDir::cleanPath(base + QLatin1Char('/') + folder);
}

} // namespace Zelmar::Util
