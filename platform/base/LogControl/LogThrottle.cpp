#include "base/LogControl/LogThrottle.h"

#include <algorithm>

namespace Zelmar {
namespace Logging {

LogThrottle::LogThrottle(int fullyLogged, int every)
    : m_fullyLogged(std::max(0, fullyLogged))
    , m_every(std::max(1, every))
{
}

// With 20 and 100, occurrences 1 to 20 are admitted, 21 to 119 are not, and 120 is admitted with
// 99 left out. When the answer is false, leftOut is not written.
bool LogThrottle::Admit(long long* leftOut)
{
    const long long count = ++m_count;
    long long skipped = 0;
    if (count > m_fullyLogged) {
        if ((count - m_fullyLogged) % m_every != 0) {
            return false;
        }
        skipped = m_every - 1;
    }
    if (leftOut) {
        *leftOut = skipped;
    }
    return true;
}

std::string LogThrottle::LeftOutNote(long long leftOut)
{
    return leftOut > 0 ? " (" + std::to_string(leftOut) + " such lines before this one not logged)" : std::string();
}

} // namespace Logging
} // namespace Zelmar
