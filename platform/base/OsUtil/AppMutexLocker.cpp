#include "base/OsUtil/AppMutexLocker.h"

#include "base/AppPaths/RuntimeFolder.h"

#include <algorithm>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Zelmar::Util {

namespace {

// Outside text must not steer where the lock file goes: every character but a few safe ones is
// hex-escaped, and the fixed prefix rules out "." and "..".
std::string LockFileName(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string result = "appmutex-";
    for (const char c : name) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == '{' || c == '}';
        if (safe) {
            result += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            result += '%';
            result += hex[byte >> 4];
            result += hex[byte & 0x0F];
        }
    }
    return result + ".lock";
}

std::string LockFolder()
{
    return Core::PrivateRuntimeFolder().toStdString();
}

// Opens and locks the file of one name; -1 when another process holds it or it cannot be made.
int LockName(const std::string& name)
{
    const std::string path = LockFolder() + "/" + LockFileName(name);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    // The file stays when unlocked: removing it would let two processes lock two different
    // files of the same name.
    return fd;
}

// The names this process holds, with how many locks each and the descriptor carrying the flock.
class HeldNames {
public:
    // Never destroyed: lockers living in function-local statics may unlock during exit.
    static HeldNames& Instance()
    {
        static HeldNames* instance = new HeldNames;
        return *instance;
    }

    bool Lock(const std::vector<std::string>& names)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::map<std::string, int> acquired;
        for (const std::string& name : names) {
            if (m_held.count(name)) {
                continue;
            }
            const int fd = LockName(name);
            if (fd < 0) {
                for (const auto& entry : acquired) {
                    ::close(entry.second);
                }
                return false;
            }
            acquired.emplace(name, fd);
        }
        for (const std::string& name : names) {
            auto found = m_held.find(name);
            if (found == m_held.end()) {
                m_held.emplace(name, Held { 1, acquired.at(name) });
            } else {
                ++found->second.count;
            }
        }
        return true;
    }

    void Unlock(const std::vector<std::string>& names)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const std::string& name : names) {
            auto found = m_held.find(name);
            if (found != m_held.end() && --found->second.count == 0) {
                ::close(found->second.fd);
                m_held.erase(found);
            }
        }
    }

private:
    struct Held {
        int count;
        int fd;
    };

    std::mutex m_mutex;
    std::map<std::string, Held> m_held;
};

} // namespace

AppMutexLocker::AppMutexLocker(std::vector<std::string> names)
    : m_names(std::move(names))
{
    std::sort(m_names.begin(), m_names.end());
    m_names.erase(std::unique(m_names.begin(), m_names.end()), m_names.end());
}

AppMutexLocker::~AppMutexLocker()
{
    while (m_lockCount > 0) {
        UnlockAppMutex();
    }
}

bool AppMutexLocker::TryLockAppMutex()
{
    if (!HeldNames::Instance().Lock(m_names)) {
        return false;
    }
    ++m_lockCount;
    return true;
}

void AppMutexLocker::UnlockAppMutex()
{
    if (m_lockCount == 0) {
        return;
    }
    --m_lockCount;
    HeldNames::Instance().Unlock(m_names);
}

} // namespace Zelmar::Util
