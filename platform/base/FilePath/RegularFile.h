#pragma once

#include <QByteArray>
#include <QString>

namespace Zelmar::Core {

// Reads of the program's own files (settings, presets, its logs): only a regular file is one of
// them. Anything else at such a path is never opened as a file: opening a named pipe waits for a
// writer that never comes, a device such as /dev/zero gives endless bytes, a folder gives none.

// Why the path cannot be opened as a file, or empty when it can: it is missing, or it is a
// regular file, directly or through links. Looks with lstat and stat only, so it never waits on
// a pipe and never opens a device. The reasons: "is a named pipe", "is a folder", "is a device",
// "is a socket", and "is a link to …" for the same found at the end of links.
QString NotAFileReason(const QString& path);

// What ReadRegularFile found.
struct RegularFileRead {
    enum class Status { Read, Missing, NotAFile, TooLarge, Failed };
    Status status = Status::Missing;
    // Why it was not read (NotAFileReason's words, or the system's error), for the log.
    QString why;
    // The file's size as found, for TooLarge.
    qint64 size = 0;
};

// Reads the whole file into bytes when it is a regular file of at most maxBytes. The file is
// opened without waiting (O_NONBLOCK) and checked on the opened descriptor (fstat), so what was
// checked is what is read, even when the path changes meanwhile.
RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);

} // namespace Zelmar::Core
