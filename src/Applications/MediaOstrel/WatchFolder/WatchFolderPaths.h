#pragma once

#include <QString>

namespace Zelmar::WatchFolder {

// The folder rules of the watch folder, on paths alone. Folders are compared in their canonical
// form (links resolved, "." and ".." gone), so that "/w/./in", "/w/in/" and a link to it are one
// folder; a path that does not exist yet is made absolute and cleaned instead.
class WatchFolderPaths {
public:
    explicit WatchFolderPaths(const QString& watchPath);

    // The watched folder as given (native separators) and its canonical form.
    QString WatchPath() const { return m_watchPath; }
    QString CanonicalWatchPath() const;
    QString ConvertedPath() const;
    QString FailedPath() const;
    QString OriginalsPath() const;

    // True for the three output folders, any folder below them, and any file inside them.
    bool IsInOutputFolders(const QString& path) const;
    // True when path lies strictly below the watched folder.
    bool IsBelowWatchPath(const QString& path) const;
    // The path of file relative to the watched folder ("sub/a.avi"); empty when it is not below it.
    QString RelativePath(const QString& file) const;
    // Where an original goes: base folder + its path below the watched folder. Only the leading
    // watched folder is replaced, so a sub-folder that repeats the watched folder's name stays.
    QString DestinationFor(const QString& file, const QString& baseFolder) const;

    // Canonical form of a path that may not exist: its deepest existing ancestor is resolved and
    // the rest appended.
    static QString Canonical(const QString& path);
    // target itself when free, else "name(1).ext", "name(2).ext" … with the whole base name kept
    // ("movie.part1.mp4" becomes "movie.part1(1).mp4").
    static QString UniqueName(const QString& target);

private:
    QString m_watchPath;
};

} // namespace Zelmar::WatchFolder
