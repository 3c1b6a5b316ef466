#pragma once

#include <atomic>
#include <string>

namespace Zelmar {
namespace Logging {

// For a log line that a peer outside the program can make it write as often as it likes (a
// refused connection, a skipped path): the first few such lines are written, then only one in
// every so many, saying how many before it were left out, so that no peer fills the disk with
// the log. Safe to use from several threads.
class LogThrottle {
public:
    explicit LogThrottle(int fullyLogged = 20, int every = 100);

    // Whether this occurrence is written; if so, `leftOut` tells how many before it were not.
    bool Admit(long long* leftOut);
    // " (N such lines before this one not logged)", or nothing when none were left out.
    static std::string LeftOutNote(long long leftOut);

private:
    const int m_fullyLogged;
    const int m_every;
    std::atomic<long long> m_count { 0 };
};

} // namespace Logging
} // namespace Zelmar
