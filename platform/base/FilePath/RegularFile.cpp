/*
 * Reads a whole regular file into memory within a size limit and tells apart the paths that lead
 * to something else. ReadRegularFile asks NotAFileReason first, so a pipe or device already there
 * is not opened, then opens the path and checks the type again on the descriptor, because the path
 * can change between the two. Failures come back as a status with words for the log.
 */
#include "base/FilePath/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zelmar::Core {

namespace {

// The callers pass only modes that are not regular files, so the last return covers just the types
// without words of their own.
QString KindOf(mode_t mode)
{
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("no file");
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Owns one descriptor, so each early return after the open closes it; a negative number means the
// open failed and nothing is closed. Copies are deleted because two owners would close the same
// number twice.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

QString NotAFileReason(const QString& path)
{
    if (path.isEmpty()) {
        return QString();
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(name.constData(), &info) != 0) {
        // Missing, or the system cannot tell: whoever opens it hears the same.
        return QString();
    }
    if (S_ISREG(info.st_mode)) {
        return QString();
    }
    // lstat described the entry itself, so only a link needs a second look: stat follows it to the
    // end and overwrites info with what lies there.
    if (!S_ISLNK(info.st_mode)) {
        return QStringLiteral("is ") + KindOf(info.st_mode);
    }
    if (::stat(name.constData(), &info) != 0) {
        // A link that leads nowhere is a missing file: writing replaces the link.
        return QString();
    }
    return S_ISREG(info.st_mode) ? QString() : QStringLiteral("is a link to ") + KindOf(info.st_mode);
}

RegularFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    // Emptied first, so after a failure the caller finds no bytes from an earlier read.
    bytes.clear();
    RegularFileRead result;
    const QString notAFile = NotAFileReason(path);
    if (!notAFile.isEmpty()) {
        result.status = RegularFileRead::Status::NotAFile;
        result.why = notAFile;
        return result;
    }
    // O_NONBLOCK matters when a pipe took the path's place after the check: the open returns at
    // once instead of waiting for a writer.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        // Kept at once, since later calls may change errno. ENOTDIR counts as missing too: a part
        // of the path that should be a folder is not one.
        const int error = errno;
        result.status
            = error == ENOENT || error == ENOTDIR ? RegularFileRead::Status::Missing : RegularFileRead::Status::Failed;
        result.why = SystemError(error);
        return result;
    }
    struct stat info { };
    if (::fstat(fd.Get(), &info) != 0) {
        result.status = RegularFileRead::Status::Failed;
        result.why = SystemError(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        // Swapped for something else since it was looked at.
        result.status = RegularFileRead::Status::NotAFile;
        result.why = QStringLiteral("is ") + KindOf(info.st_mode);
        return result;
    }
    result.size = qint64(info.st_size);
    if (result.size > maxBytes) {
        result.status = RegularFileRead::Status::TooLarge;
        result.why = QStringLiteral("is too large (%1 bytes)").arg(result.size);
        return result;
    }
    // A regular file never makes a read wait; the bound holds also for one that grows meanwhile.
    QByteArray content;
    // The extra byte leaves room for the read that finds the end: a 10-byte file gets 11 bytes,
    // fills 10, and the next read returns 0 without the buffer growing.
    content.resize(int(std::min<qint64>(result.size, maxBytes) + 1));
    qint64 filled = 0;
    for (;;) {
        // A full buffer means the file grew after fstat. With maxBytes 100 and 11 bytes filled,
        // the buffer grows to 101, and filling that last byte proves the file too large.
        if (filled == content.size()) {
            if (filled > maxBytes) {
                result.status = RegularFileRead::Status::TooLarge;
                result.why = QStringLiteral("is too large (more than %1 bytes)").arg(maxBytes);
                return result;
            }
            content.resize(int(std::min<qint64>(maxBytes + 1, filled * 2 + 4096)));
        }
        const ssize_t count = ::read(fd.Get(), content.data() + filled, size_t(content.size() - filled));
        if (count < 0) {
            // A signal interrupted the read before any byte came, so it is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            result.status = RegularFileRead::Status::Failed;
            result.why = SystemError(errno);
            return result;
        }
        if (count == 0) {
            break;
        }
        filled += count;
    }
    if (filled > maxBytes) {
        result.status = RegularFileRead::Status::TooLarge;
        result.why = QStringLiteral("is too large (more than %1 bytes)").arg(maxBytes);
        return result;
    }
    content.truncate(int(filled));
    bytes = content;
    result.status = RegularFileRead::Status::Read;
    return result;
}

} // namespace Zelmar::Core
