/*
 * Keeps the log as a text file with one entry per line: level, time and message, separated by
 * tabs. Append escapes the level and message so that neither can contain a real tab or line break,
 * and Read relies on this to split lines and fields before it unescapes them. No entries are held
 * in memory; each operation goes back to the file, and calls MayOpen before opening it. SaveTo
 * copies the raw bytes, so an exported log keeps the escapes.
 */
#include "WatchFolder/WatchFolderLog.h"

#include "Constants/ProgramConstants.h"
#include "WatchFolder/WatchFolderPaths.h"
#include "app/SettingsStore/SettingsManager.h"
#include "base/FilePath/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace Zelmar::WatchFolder {

// Append and Read share this format, so changing it leaves the times of entries already written
// unparsable. It stores whole seconds; milliseconds are lost.
const char* WatchFolderLog::TimeFormat = "dd-MM-yyyy hh:mm:ss";

namespace {
// Far more than years of unattended conversions write; reading more would only stall the window.
constexpr qint64 LargestLog = 64 * 1024 * 1024;
} // namespace

WatchFolderLog::WatchFolderLog(const QString& path)
    : m_path(path)
{
}

QString WatchFolderLog::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QDir::separator()
        + Ostrel::WatchFolder::LogFileName;
}

// The backslash is escaped too, so that Unescape can tell a written \n from a real line break: the
// text C:\new is stored as C:\\new and comes back unchanged.
QString WatchFolderLog::Escape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString WatchFolderLog::Unescape(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to pair with and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            plain += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 't':
            plain += QLatin1Char('\t');
            break;
        case 'r':
            plain += QLatin1Char('\r');
            break;
        case 'n':
            plain += QLatin1Char('\n');
            break;
        case '\\':
            plain += QLatin1Char('\\');
            break;
        default:
            // Not written by us: kept as it stands.
            plain += c;
            plain += next;
        }
    }
    return plain;
}

// Opening a named pipe for writing waits for a reader, for reading for a writer: what stands in
// the log's place and is no file goes aside (as a damaged settings file does) before any open.
bool WatchFolderLog::MayOpen() const
{
    return App::SettingsManager::KeepAsideIfNotAFile(m_path);
}

bool WatchFolderLog::Append(const QString& level, const QString& message, const QDateTime& time)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!MayOpen()) {
        return false;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    // The log names the user's files and why they failed: only the user may read it, also where
    // an older run left it open to others.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString line = Escape(level) + QLatin1Char('\t') + time.toString(QLatin1String(TimeFormat))
        + QLatin1Char('\t') + Escape(message) + QLatin1String("\r\n");
    const QByteArray bytes = line.toUtf8();
    // Compares bytes, not characters: an é is one character in the line but two bytes in UTF-8.
    return file.write(bytes) == bytes.size();
}

// Gives an empty list when the log is missing or cannot be read, so callers cannot tell these
// cases from an empty log.
QVector<WatchFolderLog::Entry> WatchFolderLog::Read() const
{
    QVector<Entry> entries;
    QByteArray bytes;
    if (!MayOpen() || Core::ReadRegularFile(m_path, LargestLog, bytes).status != Core::RegularFileRead::Status::Read) {
        return entries;
    }
    const QString text = QString::fromUtf8(bytes);
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Only the line ending can be a bare carriage return, since Append escapes those in the
        // text; left on, it would become part of the message.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Also drops the empty piece after the last line break. A line with three fields but an
        // unparsable time is kept, with an invalid time.
        if (fields.size() != 3) {
            continue;
        }
        entries.push_back({ Unescape(fields.at(0)), QDateTime::fromString(fields.at(1), QLatin1String(TimeFormat)),
            Unescape(fields.at(2)) });
    }
    return entries;
}

bool WatchFolderLog::Clear()
{
    if (!MayOpen()) {
        return false;
    }
    QFile file(m_path);
    // A missing log is already clear, and returning here avoids creating an empty one.
    if (!file.exists()) {
        return true;
    }
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// On failure returns false and, if error is not null, puts the reason there. The target is
// replaced only by the commit at the end, so an earlier failure leaves an existing file untouched.
bool WatchFolderLog::SaveTo(const QString& target, QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (target.isEmpty()) {
        return fail(QCoreApplication::translate("Zelmar::WatchFolder::WatchFolderLog", "No file name"));
    }
    // Comparing canonical paths also catches the log named by another spelling of its path.
    if (WatchFolderPaths::Canonical(target) == WatchFolderPaths::Canonical(m_path)) {
        return fail(
            QCoreApplication::translate("Zelmar::WatchFolder::WatchFolderLog", "The log cannot be saved onto itself"));
    }
    QByteArray bytes;
    if (MayOpen()) {
        const Core::RegularFileRead read = Core::ReadRegularFile(m_path, LargestLog, bytes);
        // A missing log is no error: bytes stays empty and an empty file is saved.
        if (read.status != Core::RegularFileRead::Status::Read
            && read.status != Core::RegularFileRead::Status::Missing) {
            return fail(read.why);
        }
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        return fail(out.errorString());
    }
    if (out.write(bytes) != bytes.size()) {
        // The reason is taken before cancelWriting, so that it describes the failed write.
        const QString why = out.errorString();
        out.cancelWriting();
        return fail(why);
    }
    if (!out.commit()) {
        return fail(out.errorString());
    }
    return true;
}

} // namespace Zelmar::WatchFolder
