/*
 * Decides when a file has stopped changing and whether another process is still writing it.
 * CheckReadiness compares each look at the file with the one remembered from the look before, so
 * it has to be called repeatedly, and its answers depend on the time between calls. OpenForWriting
 * keeps no state and covers a whole set of paths in one pass over the process table.
 */
#include "WatchFolder/WatchFolderFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

namespace Zelmar::WatchFolder {

WatchFolderFile::WatchFolderFile(const QString& path, const QString& canonicalPath, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_canonicalPath(canonicalPath)
{
}

void WatchFolderFile::SetState(State state)
{
    // The clock starts on entering HandedOver; setting the same state again does not restart it.
    if (state == HandedOver && m_state != HandedOver) {
        m_handedOver.start();
    }
    m_state = state;
}

QString WatchFolderFile::Name() const
{
    return QFileInfo(m_path).fileName();
}

WatchFolderFile::Check WatchFolderFile::CheckReadiness()
{
    QFileInfo info(m_path);
    info.setCaching(false);
    if (!info.exists()) {
        return Check::Gone;
    }
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    // The first check has nothing to compare with and counts as a change. Sizes 100, 250, 250 with
    // an equal time on the last two give Waiting, Waiting, Ready.
    const bool changed = !m_checked || size != m_lastSize || modified != m_lastModified;
    m_checked = true;
    m_lastSize = size;
    m_lastModified = modified;
    if (changed) {
        m_unreadableReported = false;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // True at the first failed open of a version and false at later ones, until a new size or
        // time clears the flag above.
        m_unreadableIsNew = !m_unreadableReported;
        m_unreadableReported = true;
        return Check::Unreadable;
    }
    file.close();
    return changed ? Check::Waiting : Check::Ready;
}

QSet<QString> WatchFolderFile::OpenForWriting(const QSet<QString>& canonicalPaths)
{
    QSet<QString> found;
    if (canonicalPaths.isEmpty()) {
        return found;
    }
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processes) {
        bool isPid = false;
        pid.toInt(&isPid);
        if (!isPid) {
            continue;
        }
        const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
        // Other users' processes cannot be read: the listing is empty for them.
        const QStringList fds = QDir(fdFolder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            // The link gives the resolved path, so the set must hold canonical paths to match.
            const QString target = QFile::symLinkTarget(fdFolder + QLatin1Char('/') + fd);
            if (target.isEmpty() || !canonicalPaths.contains(target)) {
                continue;
            }
            QFile fdInfo(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid, fd));
            if (!fdInfo.open(QIODevice::ReadOnly)) {
                continue;
            }
            for (const QByteArray& line : fdInfo.readAll().split('\n')) {
                if (line.startsWith("flags:")) {
                    bool ok = false;
                    // The flags are octal, and the mask keeps just the access mode: 0100001 gives
                    // 1, write-only, and counts, while 0100000 gives 0, read-only, and does not.
                    const int flags = line.mid(6).trimmed().toInt(&ok, 8);
                    if (ok && (flags & O_ACCMODE) != O_RDONLY) {
                        found.insert(target);
                    }
                }
            }
        }
    }
    return found;
}

} // namespace Zelmar::WatchFolder
