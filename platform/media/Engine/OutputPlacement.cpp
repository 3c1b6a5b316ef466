#include "media/Engine/OutputPlacement.h"

#include "media/Engine/EngineFailure.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>

namespace Zelmar {
namespace Proc {

namespace {

[[noreturn]] void Fail(int error, const std::string& what)
{
    const int code = (error == ENOSPC || error == EDQUOT) ? NOT_ENOUGH_DISK_SPACE : CAN_NOT_CREATE_OUTPUT_FILE;
    throw EngineFailure(code, what + ": " + std::strerror(error));
}

// Each folder made is added to `made`, parents first. The folders above the last are made as the
// user makes any folder, for the umask to decide: they may well be the user's output folder. The
// last is made private; the caller checks it.
bool MakeFolders(const std::string& folder, std::vector<ioPath>& made, mode_t mode = 0700)
{
    if (folder.empty()) {
        return true;
    }
    struct stat info { };
    if (::lstat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const auto slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), made, 0777)) {
        return false;
    }
    if (::mkdir(folder.c_str(), mode) == 0) {
        made.push_back(ioPath(folder));
        return true;
    }
    return errno == EEXIST;
}

// A file a run writes before it is complete: "stem.<16 hex digits>" and the output's extension.
bool IsTemporaryName(const std::string& name)
{
    const auto last = name.find_last_of('.');
    if (last == std::string::npos) {
        return false;
    }
    auto isTag = [&](std::size_t dot, std::size_t end) {
        if (dot == std::string::npos || end - dot - 1 != 16) {
            return false;
        }
        for (std::size_t i = dot + 1; i < end; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(name[i]))
                || std::isupper(static_cast<unsigned char>(name[i]))) {
                return false;
            }
        }
        return true;
    };
    if (isTag(last, name.size())) {
        return true;
    }
    return last > 0 && isTag(name.find_last_of('.', last - 1), last);
}

// Files younger than this are left alone: a run takes its lock just after making the file.
constexpr auto LeftoverAge = std::chrono::minutes(1);

bool Exists(const ioPath& path)
{
    struct stat info { };
    return ::lstat(path.ToUtf8().c_str(), &info) == 0;
}

bool IsFolder(const ioPath& path)
{
    struct stat info { };
    return ::stat(path.ToUtf8().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The path with "." and ".." resolved and, as far as it exists, its links followed, so that a
// folder reached through a link is known for the one it is.
std::filesystem::path Resolved(const ioPath& path)
{
    std::error_code error;
    std::filesystem::path resolved
        = std::filesystem::weakly_canonical(std::filesystem::absolute(path.ToUtf8(), error), error);
    if (error) {
        resolved = std::filesystem::absolute(path.ToUtf8(), error).lexically_normal();
    }
    return resolved;
}

// Whether path is folder or lies somewhere inside it.
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto inner = path.begin();
    for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
        if (outer->empty()) {
            continue; // a trailing separator
        }
        if (inner == path.end() || *inner != *outer) {
            return false;
        }
    }
    return true;
}

// The path itself, else the first of "stem (1).ext", "stem (2).ext"… beside it that is not taken.
template <typename Taken> ioPath FirstFreeName(const ioPath& path, const Taken& taken)
{
    if (!taken(path)) {
        return path;
    }
    const ioPath folder = path.parent_path();
    const std::string stem = path.stem().ToUtf8();
    const std::string extension = path.extension().ToUtf8();
    for (int number = 1;; ++number) {
        const ioPath candidate = folder / ioPath(stem + " (" + std::to_string(number) + ")" + extension);
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

// Copies across file systems into a new file that did not exist, removing it when the copy fails.
void CopyNew(const ioPath& from, const ioPath& to)
{
    const int in = ::open(from.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        Fail(errno, "Cannot read " + from.ToUtf8());
    }
    // The user's umask decides who may read the output, as for any file they make.
    const int out = ::open(to.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        Fail(error, "Cannot create " + to.ToUtf8());
    }
    std::vector<char> buffer(1 << 20);
    int error = 0;
    for (;;) {
        const ssize_t count = ::read(in, buffer.data(), buffer.size());
        if (count < 0) {
            error = errno;
            break;
        }
        if (count == 0) {
            break;
        }
        for (ssize_t done = 0; done < count;) {
            const ssize_t written = ::write(out, buffer.data() + done, size_t(count - done));
            if (written < 0) {
                error = errno;
                break;
            }
            done += written;
        }
        if (error) {
            break;
        }
    }
    if (!error && ::fsync(out) != 0) {
        error = errno;
    }
    if (::close(out) != 0 && !error) {
        error = errno;
    }
    ::close(in);
    if (error) {
        ::unlink(to.ToUtf8().c_str());
        Fail(error, "Cannot write " + to.ToUtf8());
    }
}

// The names commits are choosing among, for all runs of the process: a name is chosen and taken
// under the one lock, so outputs finishing together never pick the same one.
struct NameRegistry {
    std::mutex mutex;
    // Names being copied to from another file system: taken, though the file is not complete.
    std::set<std::string> copying;
    // Names committed while a batch was alive, held until the last alive batch ends.
    std::multiset<std::string> claimed;
    int batches = 0;

    static NameRegistry& Instance()
    {
        static NameRegistry registry;
        return registry;
    }

    bool IsTaken(const std::string& name) const { return copying.count(name) > 0 || claimed.count(name) > 0; }

    void Claim(const std::string& name)
    {
        if (batches > 0 && claimed.count(name) == 0) {
            claimed.insert(name);
        }
    }
};

// The first free name after the path's own: free on disk and taken by no commit of this process.
ioPath NextFreeName(const ioPath& path, const NameRegistry& names)
{
    return FirstFreeName(
        path, [&names](const ioPath& candidate) { return Exists(candidate) || names.IsTaken(candidate.ToUtf8()); });
}

} // namespace

OutputPlacement::BatchNames::BatchNames()
{
    NameRegistry& names = NameRegistry::Instance();
    std::lock_guard<std::mutex> lock(names.mutex);
    ++names.batches;
}

OutputPlacement::BatchNames::~BatchNames()
{
    NameRegistry& names = NameRegistry::Instance();
    std::lock_guard<std::mutex> lock(names.mutex);
    if (--names.batches == 0) {
        names.claimed.clear();
    }
}

OutputPlacement::OutputPlacement(const ioPath& temporaryFolder)
    : m_folder(temporaryFolder)
{
    const std::string folder = temporaryFolder.ToUtf8();
    if (folder.empty() || !MakeFolders(folder, m_madeFolders)) {
        throw EngineFailure(CAN_NOT_CREATE_OUTPUT_FILE, "Cannot create the temporary folder " + folder);
    }
    struct stat info { };
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        // Someone else's folder (or a link to one) could expose or swap our files.
        throw EngineFailure(CAN_NOT_CREATE_OUTPUT_FILE, "The temporary folder " + folder + " is not the user's own");
    }
    if ((info.st_mode & 0077) != 0) {
        ::chmod(folder.c_str(), 0700);
    }
    RemoveLeftovers();
}

OutputPlacement::~OutputPlacement()
{
    for (const Entry& entry : m_entries) {
        // Removed while still locked, so no other run takes it for a leftover meanwhile.
        if (!entry.temporary.empty()) {
            ::unlink(entry.temporary.ToUtf8().c_str());
        }
        if (entry.lock >= 0) {
            ::close(entry.lock);
        }
    }
    RemoveEmptyFolders(m_madeFolders);
}

void OutputPlacement::RemoveEmptyFolders(std::vector<ioPath>& folders)
{
    // Deepest first; a folder that still holds anything (another run's file, something the user
    // put there) is refused by rmdir and stays, listed for a later try.
    std::vector<ioPath> kept;
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        if (::rmdir(folder->ToUtf8().c_str()) != 0 && errno != ENOENT) {
            kept.insert(kept.begin(), *folder);
        }
    }
    folders = std::move(kept);
}

void OutputPlacement::RemoveLeftovers() const
{
    RemoveLeftovers(m_folder, std::chrono::system_clock::now() - LeftoverAge);
}

int OutputPlacement::RemoveLeftovers(const ioPath& temporaryFolder, std::chrono::system_clock::time_point before)
{
    const std::string folder = temporaryFolder.ToUtf8();
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0) {
        return 0;
    }
    DIR* listing = ::fdopendir(directory);
    if (!listing) {
        ::close(directory);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryName(name)) {
            continue;
        }
        const int file = ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) {
            continue;
        }
        struct stat info { };
        // To the nanosecond: a run killed a moment before the program started again is older.
        const bool old = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                   std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)))
                < before;
        // A file whose lock can be had belongs to no run that is still going.
        if (old && ::flock(file, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(directory, name.c_str(), 0) == 0) {
            ++removed;
        }
        ::close(file);
    }
    ::closedir(listing);
    return removed;
}

ioPath OutputPlacement::CreateTemporary(const ioPath& finalPath)
{
    static thread_local std::mt19937_64 random { std::random_device {}() };
    const std::string stem = finalPath.stem().ToUtf8().substr(0, 100);
    const std::string extension = finalPath.extension().ToUtf8().substr(0, 16);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tag[20];
        std::snprintf(tag, sizeof(tag), "%016llx", static_cast<unsigned long long>(random()));
        const ioPath candidate = m_folder / ioPath(stem + "." + tag + extension);
        // The folder is private, so the file may carry the mode the user's umask gives: the move
        // to the final name keeps it.
        const int file = ::open(candidate.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file >= 0) {
            ::flock(file, LOCK_EX | LOCK_NB);
            m_entries.push_back({ candidate, finalPath, file });
            return candidate;
        }
        if (errno == ENOENT && attempt == 0) {
            // Another run that had made the folder removed it when it was empty a moment ago.
            const size_t before = m_madeFolders.size();
            if (MakeFolders(m_folder.ToUtf8(), m_madeFolders) && m_madeFolders.size() > before) {
                ::chmod(m_folder.ToUtf8().c_str(), 0700);
            }
            continue;
        }
        if (errno != EEXIST) {
            Fail(errno, "Cannot create a file in " + m_folder.ToUtf8());
        }
    }
    throw EngineFailure(CAN_NOT_CREATE_OUTPUT_FILE, "Cannot create a file in " + m_folder.ToUtf8());
}

ioPath OutputPlacement::TemporaryFolderFor(const ioPath& preferred, const ioPath& fallback, const PathList& outputs)
{
    auto inAnOutputFolder = [&outputs](const ioPath& folder) {
        const std::filesystem::path resolved = Resolved(folder);
        for (const ioPath& output : outputs) {
            const ioPath outputFolder = output.parent_path().empty() ? ioPath(".") : output.parent_path();
            if (IsWithin(resolved, Resolved(outputFolder))) {
                return true;
            }
        }
        return false;
    };
    if (!inAnOutputFolder(preferred) || fallback.empty() || inAnOutputFolder(fallback)) {
        return preferred;
    }
    return fallback;
}

ioPath OutputPlacement::FreeName(const ioPath& path)
{
    return FirstFreeName(path, Exists);
}

bool OutputPlacement::MakeOutputFolder(const ioPath& folder)
{
    std::vector<ioPath> made;
    return MakeFolders(folder.ToUtf8(), made, 0777);
}

ioPath OutputPlacement::Place(const Entry& entry, bool overwrite)
{
    NameRegistry& names = NameRegistry::Instance();
    const std::string from = entry.temporary.ToUtf8();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::unique_lock<std::mutex> lock(names.mutex);
        // An output another commit just took is never replaced, even when overwriting.
        const bool replace = overwrite && !names.IsTaken(entry.final.ToUtf8());
        const ioPath target = replace ? entry.final : NextFreeName(entry.final, names);
        const std::string to = target.ToUtf8();
        // Without overwrite the move must not replace a file that appeared since the name was chosen.
        const int moved = replace ? ::rename(from.c_str(), to.c_str())
                                  : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (moved == 0) {
            names.Claim(to);
            return target;
        }
        if (errno == EEXIST) {
            continue;
        }
        if ((errno == ENOENT || errno == ENOTDIR) && Exists(entry.temporary)) {
            // The final folder went while the output was made (a folder removed during a batch).
            lock.unlock();
            if (attempt == 0 && MakeOutputFolder(target.parent_path())) {
                continue;
            }
            return KeepInstead(entry, "is gone and cannot be made again");
        }
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            lock.unlock();
            return KeepInstead(entry, std::string("cannot be written to (") + std::strerror(errno) + ")");
        }
        if (errno != EXDEV) {
            Fail(errno, "Cannot move the output to " + to);
        }
        // A copy takes long: the name stays taken while it is made, without holding the lock.
        names.copying.insert(to);
        lock.unlock();
        bool placed = true;
        try {
            if (replace) {
                // Copy next to the target, then replace it in one step.
                const ioPath part = target.parent_path() / ioPath("." + target.filename().ToUtf8() + ".part");
                ::unlink(part.ToUtf8().c_str());
                CopyNew(entry.temporary, part);
                if (::rename(part.ToUtf8().c_str(), to.c_str()) != 0) {
                    const int error = errno;
                    ::unlink(part.ToUtf8().c_str());
                    Fail(error, "Cannot move the output to " + to);
                }
            } else {
                try {
                    CopyNew(entry.temporary, target);
                } catch (const EngineFailure&) {
                    if (!Exists(target)) {
                        throw;
                    }
                    placed = false;
                }
            }
        } catch (const EngineFailure&) {
            lock.lock();
            names.copying.erase(to);
            lock.unlock();
            // The copy stays in the temporary folder until it is placed: a final folder removed
            // meanwhile loses nothing, as with a move on one file system.
            if (Exists(entry.temporary) && !IsFolder(target.parent_path())) {
                if (attempt == 0 && MakeOutputFolder(target.parent_path())) {
                    continue;
                }
                return KeepInstead(entry, "is gone and cannot be made again");
            }
            throw;
        } catch (...) {
            lock.lock();
            names.copying.erase(to);
            throw;
        }
        lock.lock();
        names.copying.erase(to);
        if (!placed) {
            continue;
        }
        names.Claim(to);
        lock.unlock();
        ::unlink(from.c_str());
        return target;
    }
    throw EngineFailure(CAN_NOT_CREATE_OUTPUT_FILE, "No free name for " + entry.final.ToUtf8());
}

ioPath OutputPlacement::KeepInstead(const Entry& entry, const std::string& why)
{
    NameRegistry& names = NameRegistry::Instance();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::lock_guard<std::mutex> lock(names.mutex);
        const ioPath target = NextFreeName(m_folder / entry.final.filename(), names);
        if (::renameat2(AT_FDCWD, entry.temporary.ToUtf8().c_str(), AT_FDCWD, target.ToUtf8().c_str(), RENAME_NOREPLACE)
            == 0) {
            names.Claim(target.ToUtf8());
            m_kept.push_back({ target, entry.final.parent_path(), why });
            return target;
        }
        if (errno != EEXIST) {
            Fail(errno, "Cannot keep the output in " + m_folder.ToUtf8());
        }
    }
    throw EngineFailure(CAN_NOT_CREATE_OUTPUT_FILE, "No free name for " + entry.final.ToUtf8());
}

PathList OutputPlacement::CommitAll(bool overwrite)
{
    m_kept.clear();
    PathList placed;
    try {
        for (Entry& entry : m_entries) {
            placed.push_back(Place(entry, overwrite));
            entry.temporary.clear();
            ::close(entry.lock);
            entry.lock = -1;
        }
    } catch (...) {
        // A run is all or nothing: the outputs already moved are this run's own files.
        for (const ioPath& path : placed) {
            ::unlink(path.ToUtf8().c_str());
        }
        throw;
    }
    return placed;
}

} // namespace Proc
} // namespace Zelmar
