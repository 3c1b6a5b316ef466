#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

namespace Zelmar::WatchFolder {

// The watch folder's journal, "Log.txt": one line per entry, level TAB "dd-MM-yyyy hh:mm:ss" TAB
// message, ended by CR LF, in UTF-8. Every append opens, writes and closes the file, so the log
// survives restarts and a crash loses at most the line being written. Messages carry file names
// from outside: backslash, TAB, CR and LF in them are written as \\, \t, \r and \n, so that a name
// can never split an entry or forge one.
class WatchFolderLog {
public:
    struct Entry {
        QString level;
        QDateTime time;
        QString message;
    };

    explicit WatchFolderLog(const QString& path);

    // The log of this user: the application's local data folder + "Log.txt".
    static QString DefaultPath();

    QString Path() const { return m_path; }
    bool Append(const QString& level, const QString& message, const QDateTime& time = QDateTime::currentDateTime());
    // Oldest first. Lines that are not three TAB-separated fields are skipped; a time that cannot
    // be read gives an invalid QDateTime.
    QVector<Entry> Read() const;
    // Empties the file; the log goes on in it.
    bool Clear();
    // Copies the log to target through a temporary file that replaces target only when complete,
    // so a failure leaves target as it was. Refuses to write onto the log itself.
    bool SaveTo(const QString& target, QString* error = nullptr) const;

    static QString Escape(const QString& text);
    static QString Unescape(const QString& text);

    static const char* TimeFormat;

private:
    bool MayOpen() const;

    QString m_path;
};

} // namespace Zelmar::WatchFolder
