#pragma once

#include "stats/GeneralStats/IDataFiller.h"
#include "stats/StatsFactory/IApplicationTrackerWrapper.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zelmar { namespace Tracking {

enum FillerKeyMatchingMethod : int {
    // The filler serves the events of its key's name.
    FillerKeyExact = 0,
    // The filler serves every event (its key is "*").
    FillerKeyAll = 1,
};

// Completes events with the properties of registered fillers and passes them to the tracker it
// wraps. The caller's own properties win over a filler's of the same name.
class GeneralZelmarTracker : public IApplicationTrackerWrapper {
public:
    static const char* const APP_FIRST_START;
    static const char* const APP_EVERY_START;
    static const char* const APP_EXIT;
    static const char* const APP_FAILED;
    static const char* const APP_LAUNCHED;
    static const char* const SID;

    explicit GeneralZelmarTracker(std::shared_ptr<IApplicationTracker> tracker);
    ~GeneralZelmarTracker() override;

    void RegisterFiller(const std::string& eventKey, const std::shared_ptr<IDataFiller>& filler,
        FillerKeyMatchingMethod method = FillerKeyExact);
    void ClearEvent(const std::string& eventKey);

    bool Initialize(const Initializer& initializer) override;
    bool Deinitialize() override;
    bool IsInitialized() const override;
    bool TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties) override;
    bool TrackException(const std::string& type, const std::string& message, const std::string& stackTrace) override;
    std::shared_ptr<IApplicationTracker> GetWrappedTracker() const override { return m_tracker; }

    // The user's consent, for this session: while it is withdrawn nothing is passed on.
    void SetSendingAllowed(bool allowed);
    bool IsSendingAllowed() const;

private:
    struct Registration {
        std::string key;
        FillerKeyMatchingMethod method;
        std::shared_ptr<IDataFiller> filler;
    };

    std::shared_ptr<IApplicationTracker> m_tracker;
    mutable std::mutex m_mutex;
    std::vector<Registration> m_fillers;
    std::atomic<bool> m_sendingAllowed { true };
};

}} // namespace Zelmar::Tracking
