#include "base/FilePath/FileHelpers.h"

#include "base/Exception/Exception.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>

#include <sys/stat.h>

#include <unordered_set>

namespace Zelmar::Core {

namespace {

// Anything lstat() can see takes the name: a dangling link too, since writing to it would
// create its target somewhere else. When the file system cannot answer (no search permission,
// a name too long) nothing can be written there either, so no file can be overwritten.
bool EntryPresent(const ioPath& path)
{
    struct stat info { };
    return ::lstat(path.string().c_str(), &info) == 0;
}

std::string WithDot(const std::string& extension)
{
    if (extension.empty() || extension.front() == '.') {
        return extension;
    }
    return "." + extension;
}

// A trailing separator makes boost see "." as the last element; the folder itself is meant.
ioPath WithoutTrailingSeparators(const ioPath& path)
{
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return ioPath(text);
}

constexpr int MaxNameAttempts = 100000;

} // namespace

bool FileExists(const ioPath& path)
{
    boost::system::error_code error;
    return !path.empty() && boost::filesystem::exists(path.native(), error) && !error;
}

bool RemoveFile(const ioPath& path)
{
    if (path.empty()) {
        return false;
    }
    boost::system::error_code error;
    const boost::filesystem::file_status status = boost::filesystem::symlink_status(path.native(), error);
    if (error || !boost::filesystem::exists(status) || boost::filesystem::is_directory(status)) {
        return false;
    }
    return boost::filesystem::remove(path.native(), error) && !error;
}

void UpdateFilePathIfExist(std::set<ioPath>* reserved, bool pathIsEmpty, const std::string& extension, ioPath* path)
{
    if (!path || pathIsEmpty || path->empty()) {
        return;
    }
    const ioPath folder = path->parent_path();
    const std::string ownExtension = path->extension().string();
    const std::string wanted = extension.empty() ? ownExtension : WithDot(extension);
    // "my.clip.mkv" with "mkv" keeps "my.clip"; a path that lacks the wanted extension keeps its
    // whole name, so no part of a dotted name is ever lost.
    const std::string base
        = boost::algorithm::iequals(ownExtension, wanted) ? path->stem().string() : path->filename().string();

    const auto taken = [reserved](const ioPath& candidate) {
        return (reserved && reserved->count(candidate)) || EntryPresent(candidate);
    };

    for (int number = 0; number <= MaxNameAttempts; ++number) {
        const std::string name = number == 0 ? base + wanted : base + " (" + std::to_string(number) + ")" + wanted;
        const ioPath candidate = folder.empty() ? ioPath(name) : folder / ioPath(name);
        if (!taken(candidate)) {
            *path = candidate;
            if (reserved) {
                reserved->insert(candidate);
            }
            return;
        }
    }
    ZELMAR_THROW(IOException("No free file name for \"" + path->string() + "\""));
}

DirectoryToFileListMap MakeDirectoryToFileListMap(const PathList& paths)
{
    DirectoryToFileListMap result;
    std::unordered_set<ioPath> seen;
    for (const ioPath& path : paths) {
        if (path.empty() || !seen.insert(path).second) {
            continue;
        }
        result[path.parent_path()].push_back(path);
    }
    return result;
}

ioPath AddDirectorySuffixIfRequired(const ioPath& path, const std::string& suffix)
{
    if (path.empty()) {
        return path;
    }
    const ioPath folder = WithoutTrailingSeparators(path);
    if (suffix.empty() || boost::algorithm::iequals(folder.filename().string(), suffix)) {
        return folder;
    }
    return folder / ioPath(suffix);
}

ioPath RemoveDirectorySuffixIfRequired(const ioPath& path, const std::string& suffix)
{
    const ioPath folder = WithoutTrailingSeparators(path);
    if (!suffix.empty() && boost::algorithm::iequals(folder.filename().string(), suffix)) {
        return folder.parent_path();
    }
    return path;
}

} // namespace Zelmar::Core
