#pragma once

#include "base/FilePath/ioPath.h"

#include <map>
#include <set>
#include <string>

namespace Zelmar::Core {

// True when the path names something that exists (a file, a folder, or a link to one). Unlike
// ioPath::exists() it never throws: a path the file system cannot answer for counts as missing.
bool FileExists(const ioPath& path);

// Removes a file or a symbolic link (never a folder, never what a link points to). True when
// something was removed.
bool RemoveFile(const ioPath& path);

// Makes *path a name that nothing on disk has and that is not in *reserved, in the same folder
// and with the given extension ("mp4" or ".mp4"; empty keeps the path's own). The free name is
// the path itself when free, else "name (1).ext", "name (2).ext" … The name chosen is added to
// *reserved, so several outputs named in a row never collide with one another. An empty path,
// or pathIsEmpty set, leaves the path as it is: there is no name yet to make unique.
// reserved may be null. Throws Core::IOException when no free name can be found.
void UpdateFilePathIfExist(std::set<ioPath>* reserved, bool pathIsEmpty, const std::string& extension, ioPath* path);

using DirectoryToFileListMap = std::map<ioPath, PathList>;

// Groups paths by their folder. Folders are ordered by name; inside one folder the files keep
// the order in which they first appear (a repeated path is listed once). Empty paths are skipped.
DirectoryToFileListMap MakeDirectoryToFileListMap(const PathList& paths);

// path / suffix, unless the last element of path already is suffix (letter case ignored, as DVD
// copies come in either case). A trailing separator on path is ignored.
ioPath AddDirectorySuffixIfRequired(const ioPath& path, const std::string& suffix);

// path without its last element when that element is suffix (letter case ignored); else path.
ioPath RemoveDirectorySuffixIfRequired(const ioPath& path, const std::string& suffix);

} // namespace Zelmar::Core
