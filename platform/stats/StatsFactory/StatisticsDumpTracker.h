#pragma once

#include "stats/StatsFactory/IApplicationTracker.h"

#include <functional>
#include <memory>
#include <mutex>

namespace Zelmar { namespace Tracking {

// The program's only statistics destination: events are appended to the statistics dump file
// that the command line named, one JSON object a line ({"event": name, "properties": {...}};
// exceptions as {"exception": type, "messageLength": n, "stackTraceLength": n}, never their
// texts), and sent nowhere else.
// Nothing is written before Initialize names a file, after Deinitialize, or while the consent
// function says no; it is asked at every event, so a change of mind counts at once.
class StatisticsDumpTracker : public IApplicationTracker {
public:
    using Consent = std::function<bool()>;

    explicit StatisticsDumpTracker(Consent consent);
    ~StatisticsDumpTracker() override;

    // Without consent function nothing is written.
    void SetConsent(Consent consent);

    bool Initialize(const Initializer& initializer) override;
    bool Deinitialize() override;
    bool IsInitialized() const override;
    bool TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) override;
    bool TrackException(const std::string& type, const std::string& message, const std::string& stackTrace) override;

private:
    bool WriteLine(const std::string& line);

    mutable std::mutex m_mutex;
    Consent m_consent;
    bool m_initialized = false;
    std::string m_dumpPath;
};

}} // namespace Zelmar::Tracking
