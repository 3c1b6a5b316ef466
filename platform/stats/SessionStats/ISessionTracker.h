#pragma once

#include <deque>
#include <string>

namespace Zelmar { namespace Tracking {

class ISessionTracker {
public:
    virtual ~ISessionTracker() = default;
    // The id of this run of the program.
    virtual std::string SessionId() const = 0;
    // Ids of earlier sessions that did not end cleanly, oldest first; each is reported by one
    // run only.
    virtual std::deque<std::string> BadSessionsList() const = 0;
};

}} // namespace Zelmar::Tracking
