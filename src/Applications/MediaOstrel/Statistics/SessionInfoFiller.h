#pragma once

#include "stats/GeneralStats/IDataFiller.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

// How long this session has lasted ("DURATION", whole seconds since the filler was made) and,
// when known, the build ("BUILD_VERSION").
class SessionInfoFiller : public IDataFiller {
public:
    // Microseconds of a clock that never goes back.
    using SteadyClock = std::function<std::int64_t()>;

    explicit SessionInfoFiller(const std::string& buildVersion, SteadyClock clock = SteadyClock());
    void appendParams(std::map<std::string, std::string>& params) override;

private:
    SteadyClock m_clock;
    std::int64_t m_start;
    std::string m_buildVersion;
};

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
