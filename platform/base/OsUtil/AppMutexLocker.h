#pragma once

#include <string>
#include <vector>

namespace Zelmar::Util {

// Named application mutexes shared by every process of this user: one program at a time may
// hold a name (the watch-folder mode, for instance). Across processes a name is an flock() on a
// lock file in the user's runtime folder, which the system drops when the holder dies, so a
// crash never leaves the name taken. Inside one process the names are counted: further locks,
// through this object or another one, succeed at once, and the name is freed when the last of
// them is unlocked. Building the object locks nothing; destroying it unlocks what it holds.
// One object must not be used from several threads at once; different objects may.
class AppMutexLocker {
public:
    explicit AppMutexLocker(std::vector<std::string> names);
    ~AppMutexLocker();

    AppMutexLocker(const AppMutexLocker&) = delete;
    AppMutexLocker& operator=(const AppMutexLocker&) = delete;

    // Takes every name, or none when another process holds any of them. Each success must be
    // matched by one UnlockAppMutex (or the destructor).
    bool TryLockAppMutex();
    // Undoes one successful TryLockAppMutex of this object; does nothing when it holds none.
    void UnlockAppMutex();

    bool IsLocked() const noexcept { return m_lockCount > 0; }

private:
    std::vector<std::string> m_names;
    int m_lockCount = 0;
};

} // namespace Zelmar::Util
