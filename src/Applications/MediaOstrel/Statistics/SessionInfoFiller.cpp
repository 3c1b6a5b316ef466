/*
 * Adds the session's age to an event, measured from a clock reading taken once at construction.
 */
#include "Statistics/SessionInfoFiller.h"

#include <chrono>
#include <utility>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

namespace {

std::int64_t SteadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// An empty clock is replaced by the steady one. m_clock is declared before m_start and so is ready
// when m_start calls it; swapping the two declarations would break this.
SessionInfoFiller::SessionInfoFiller(const std::string& buildVersion, SteadyClock clock)
    : m_clock(clock ? std::move(clock) : SteadyClock(&SteadyMicroseconds))
    , m_start(m_clock())
    , m_buildVersion(buildVersion)
{
}

void SessionInfoFiller::appendParams(std::map<std::string, std::string>& params)
{
    // Integer division drops the fraction: 2999999 microseconds give "2".
    params["DURATION"] = std::to_string((m_clock() - m_start) / 1000000);
    if (!m_buildVersion.empty()) {
        params["BUILD_VERSION"] = m_buildVersion;
    }
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
