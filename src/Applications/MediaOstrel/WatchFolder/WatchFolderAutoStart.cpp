/*
 * Creates, finds and deletes one desktop entry that starts a program at login. Register,
 * IsRegistered and Remove all take the location from FilePath, so they agree while name and folder
 * are the same. An entry counts as registered when its file exists; the contents are not compared.
 */
#include "WatchFolder/WatchFolderAutoStart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace Zelmar::WatchFolder {

WatchFolderAutoStart::WatchFolderAutoStart(const QString& name, const QString& folder)
    : m_name(name)
    , m_folder(folder.isEmpty()
              ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart")
              : folder)
{
}

QString WatchFolderAutoStart::FilePath() const
{
    // The name is ours, but keep it a single file name all the same.
    QString file = m_name;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return m_folder + QLatin1Char('/') + file + QStringLiteral(".desktop");
}

bool WatchFolderAutoStart::IsRegistered() const
{
    return QFile::exists(FilePath());
}

// Escapes in two layers: special characters get a backslash, then every backslash is doubled. So
// a$b becomes "a\\$b", one backslash ends up as four, and 100% becomes "100%%" because a single %
// would start a field code.
QString WatchFolderAutoStart::QuoteExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        if (c == QLatin1Char('%')) {
            quoted += QLatin1Char('%');
        }
        quoted += c;
    }
    // The desktop file itself unescapes backslashes once more before the Exec rules apply.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool WatchFolderAutoStart::Register(const QString& executable, const QStringList& arguments)
{
    QDir().mkpath(m_folder);
    QString exec = QuoteExecArgument(executable);
    for (const QString& argument : arguments) {
        exec += QLatin1Char(' ') + QuoteExecArgument(argument);
    }
    QString name = m_name;
    // A line break would end the Name key and begin another line of the entry.
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Both values go in through one arg call, so a %1 or %2 inside them is not taken for a
    // placeholder.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nX-GNOME-Autostart-enabled=true\n")
                             .arg(name, exec);
    QSaveFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A failed write makes commit return false, and an entry already there stays as it was.
    file.write(text.toUtf8());
    return file.commit();
}

bool WatchFolderAutoStart::Remove()
{
    return !IsRegistered() || QFile::remove(FilePath());
}

} // namespace Zelmar::WatchFolder
