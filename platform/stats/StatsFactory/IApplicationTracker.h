#pragma once

#include <map>
#include <string>

namespace Zelmar { namespace Tracking {

// Receives the program's usage events. Results are advisory: callers never act on them.
class IApplicationTracker {
public:
    virtual ~IApplicationTracker() = default;
    virtual bool Deinitialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) = 0;
    virtual bool TrackException(const std::string& type, const std::string& message, const std::string& stackTrace) = 0;
};

}} // namespace Zelmar::Tracking
