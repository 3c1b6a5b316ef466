#include "base/FilePath/ProductTemporaryFiles.h"

#include "base/Exception/Exception.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zelmar::Core {

namespace {

constexpr int MaxFolderDepth = 64;

std::string SafeFolderName(const std::string& productId)
{
    std::string name;
    for (const char c : productId) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == '_';
        name += safe ? c : '_';
    }
    if (name.empty() || name == "." || name == "..") {
        name = "_" + name;
    }
    return name;
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

// Keeps a descriptor closed on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    int Take()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Works on descriptors opened with O_NOFOLLOW, so a link put in place of a folder while the
// walk runs is never entered.
void ClearFolder(int folderFd, std::time_t cutoff, int depth)
{
    FileDescriptor listFd(::dup(folderFd));
    if (listFd.Get() < 0) {
        return;
    }
    DIR* listing = ::fdopendir(listFd.Get());
    if (!listing) {
        return;
    }
    listFd.Take();
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        struct stat info { };
        if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const bool old = info.st_mtime < cutoff;
        if (S_ISDIR(info.st_mode)) {
            if (depth >= MaxFolderDepth) {
                continue;
            }
            FileDescriptor child(::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (child.Get() < 0) {
                continue;
            }
            ClearFolder(child.Get(), cutoff, depth + 1);
            // Emptying the folder refreshed its time, so its age is the one seen before.
            if (old) {
                ::unlinkat(folderFd, name, AT_REMOVEDIR);
            }
        } else if (old) {
            ::unlinkat(folderFd, name, 0);
        }
    }
    ::closedir(listing);
}

} // namespace

void MakePrivateFolder(const ioPath& path)
{
    std::string folder = path.string();
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const QString above = QFileInfo(QString::fromStdString(folder)).absolutePath();
    if (folder.empty() || !QDir().mkpath(above)) {
        ZELMAR_THROW(IOException("Cannot create the folder above \"" + folder + "\""));
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ZELMAR_THROW(IOException("Cannot create the folder \"" + folder + "\": " + ErrorText(errno)));
    }
    // Open without following links and check the folder itself, so what is checked is what is used.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info { };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        ZELMAR_THROW(IOException("\"" + folder + "\" is not a folder: " + ErrorText(errno)));
    }
    if (info.st_uid != ::geteuid()) {
        ZELMAR_THROW(IOException("The folder \"" + folder + "\" belongs to another user"));
    }
    if ((info.st_mode & 0777) != 0700 && ::fchmod(fd.Get(), 0700) != 0) {
        ZELMAR_THROW(IOException("Cannot make the folder \"" + folder + "\" private: " + ErrorText(errno)));
    }
}

ioPath GetProductTemporaryFilesDir(const std::string& productId)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache)) {
        ZELMAR_THROW(IOException("No cache folder for temporary files"));
    }
    const std::string folder = QDir(cache).absolutePath().toStdString() + "/" + SafeFolderName(productId);
    MakePrivateFolder(ioPath(folder));
    return ioPath(folder + "/");
}

void ClearProductTemporaryFilesDir(const std::string& productId, int olderThanDays)
{
    std::string folder = GetProductTemporaryFilesDir(productId).string();
    // A trailing separator would make open() follow a link in the last place.
    folder.pop_back();
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) {
        return;
    }
    const std::time_t age = static_cast<std::time_t>(olderThanDays > 0 ? olderThanDays : 0) * 24 * 60 * 60;
    // With no age limit everything goes, files written this very second too, and whatever the
    // clock did since they were written.
    const std::time_t cutoff = age == 0 ? std::numeric_limits<std::time_t>::max() : std::time(nullptr) - age;
    ClearFolder(fd.Get(), cutoff, 0);
}

} // namespace Zelmar::Core
