#pragma once

#include "stats/StatsFactory/IApplicationTracker.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Test {

// A tracker that is always ready and swallows everything; tests that want to see some events
// override only TrackEvent.
class SilentTracker : public Tracking::IApplicationTracker {
public:
    bool Initialize(const Tracking::Initializer&) override { return true; }
    bool Deinitialize() override { return true; }
    bool IsInitialized() const override { return true; }
    bool TrackEvent(const std::string&, const std::map<std::string, std::string>&) override { return true; }
    bool TrackException(const std::string&, const std::string&, const std::string&) override { return true; }
};

// A tracker that keeps every event it is given, in order, for tests to read back.
class EventRecorder : public SilentTracker {
public:
    bool TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) override
    {
        events.emplace_back(name, properties);
        return true;
    }

    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

} // namespace Test
} // namespace Zelmar
