/*
 * Answers where a path lies and where a file should go by comparing strings, after both sides have
 * been through Canonical. Only the watched path is stored; everything else is worked out at each
 * call, so a folder or link created later is taken into account. IsBelowWatchPath guards
 * RelativePath, on which DestinationFor builds.
 */
#include "WatchFolder/WatchFolderPaths.h"

#include "Constants/ProgramConstants.h"

#include <QDir>
#include <QFileInfo>

namespace Zelmar::WatchFolder {

namespace {

// The slash at the end of the prefix keeps neighbours apart: "/w/in2/a" starts with "/w/in" but
// not with "/w/in/". A root such as "/" already ends in one and gets no second. Both arguments
// must be canonical.
bool IsSameOrBelow(const QString& path, const QString& folder)
{
    if (folder.isEmpty()) {
        return false;
    }
    if (path == folder) {
        return true;
    }
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

} // namespace

WatchFolderPaths::WatchFolderPaths(const QString& watchPath)
    : m_watchPath(QDir::toNativeSeparators(watchPath))
{
}

// Climbs until an ancestor exists. If "/w/link" leads to "/data" and "new" is missing,
// "/w/link/new/a.avi" collects "/new/a.avi" on the way up and yields "/data/new/a.avi".
QString WatchFolderPaths::Canonical(const QString& path)
{
    if (path.isEmpty()) {
        return QString();
    }
    const QString absolute = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    QString existing = absolute;
    QString rest;
    while (!existing.isEmpty()) {
        const QFileInfo info(existing);
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) {
            return QDir::cleanPath(canonical + rest);
        }
        const QString parent = info.path();
        // A root is its own parent; without this test the loop would not end where even the root
        // cannot be resolved.
        if (parent == existing) {
            break;
        }
        rest = QLatin1Char('/') + info.fileName() + rest;
        existing = parent;
    }
    return absolute;
}

QString WatchFolderPaths::CanonicalWatchPath() const
{
    return Canonical(m_watchPath);
}

QString WatchFolderPaths::ConvertedPath() const
{
    return QDir::toNativeSeparators(m_watchPath + QDir::separator() + Ostrel::WatchFolder::ConvertedFolderName);
}

QString WatchFolderPaths::FailedPath() const
{
    return QDir::toNativeSeparators(m_watchPath + QDir::separator() + Ostrel::WatchFolder::FailedFolderName);
}

QString WatchFolderPaths::OriginalsPath() const
{
    return QDir::toNativeSeparators(m_watchPath + QDir::separator() + Ostrel::WatchFolder::OriginalFilesFolderName);
}

bool WatchFolderPaths::IsInOutputFolders(const QString& path) const
{
    // With an empty watched path the three output folders would be formed directly under the root
    // and could match unrelated files.
    if (m_watchPath.isEmpty()) {
        return false;
    }
    const QString canonical = Canonical(path);
    for (const QString& folder : { ConvertedPath(), FailedPath(), OriginalsPath() }) {
        if (IsSameOrBelow(canonical, Canonical(folder))) {
            return true;
        }
    }
    return false;
}

bool WatchFolderPaths::IsBelowWatchPath(const QString& path) const
{
    const QString watch = CanonicalWatchPath();
    const QString canonical = Canonical(path);
    return !watch.isEmpty() && canonical != watch && IsSameOrBelow(canonical, watch);
}

QString WatchFolderPaths::RelativePath(const QString& file) const
{
    if (!IsBelowWatchPath(file)) {
        return QString();
    }
    return QDir(CanonicalWatchPath()).relativeFilePath(Canonical(file));
}

QString WatchFolderPaths::DestinationFor(const QString& file, const QString& baseFolder) const
{
    QString relative = RelativePath(file);
    // A file from outside the watched folder has no relative path and goes straight into the base
    // folder under its plain name.
    if (relative.isEmpty()) {
        relative = QFileInfo(file).fileName();
    }
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(baseFolder) + QLatin1Char('/') + relative));
}

QString WatchFolderPaths::UniqueName(const QString& target)
{
    if (!QFileInfo::exists(target)) {
        return target;
    }
    const QFileInfo info(target);
    const QString folder = info.path();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    for (int n = 1;; ++n) {
        QString name = QStringLiteral("%1(%2)").arg(base).arg(n);
        if (!suffix.isEmpty()) {
            name += QLatin1Char('.') + suffix;
        }
        const QString candidate = QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
}

} // namespace Zelmar::WatchFolder
