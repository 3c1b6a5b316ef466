#pragma once

#include <QString>
#include <QStringList>

namespace Zelmar::WatchFolder {

// The desktop's start-up entry of the watch-folder mode: an XDG autostart file
// ("~/.config/autostart/<name>.desktop") that runs this program with the watch-folder key.
class WatchFolderAutoStart {
public:
    // folder: where the entries live; the user's autostart folder when empty.
    explicit WatchFolderAutoStart(const QString& name, const QString& folder = QString());

    QString FilePath() const;
    bool IsRegistered() const;
    bool Register(const QString& executable, const QStringList& arguments);
    bool Remove();

    // One argument quoted as the desktop entry format asks for the Exec key.
    static QString QuoteExecArgument(const QString& argument);

private:
    QString m_name;
    QString m_folder;
};

} // namespace Zelmar::WatchFolder
