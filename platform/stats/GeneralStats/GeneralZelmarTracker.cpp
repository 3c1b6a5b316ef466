/*
 * Keeps a list of filler registrations and uses it to enrich events on their way to the wrapped
 * tracker. TrackEvent picks the matching fillers under the mutex, runs them unlocked into a
 * separate map and merges the result with the caller's properties before forwarding. Lifecycle
 * calls go straight through and give false when there is no wrapped tracker. The mutex guards the
 * registrations alone; the sending flag is atomic.
 */
#include "stats/GeneralStats/GeneralZelmarTracker.h"

#include <algorithm>

namespace Zelmar { namespace Tracking {

const char* const GeneralZelmarTracker::APP_FIRST_START = "APP_FIRST_START";
const char* const GeneralZelmarTracker::APP_EVERY_START = "APP_EVERY_START";
const char* const GeneralZelmarTracker::APP_EXIT = "APP_EXIT";
const char* const GeneralZelmarTracker::APP_FAILED = "APP_FAILED";
const char* const GeneralZelmarTracker::APP_LAUNCHED = "APP_LAUNCHED";
const char* const GeneralZelmarTracker::SID = "SID";

GeneralZelmarTracker::GeneralZelmarTracker(std::shared_ptr<IApplicationTracker> tracker)
    : m_tracker(std::move(tracker))
{
}

GeneralZelmarTracker::~GeneralZelmarTracker() = default;

void GeneralZelmarTracker::RegisterFiller(const std::string& eventKey, const std::shared_ptr<IDataFiller>& filler,
    FillerKeyMatchingMethod method)
{
    // Dropping a null here lets TrackEvent call its fillers without a check.
    if (!filler) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fillers.push_back({ eventKey, method, filler });
}

// Compares the key text alone, whatever the matching method: a FillerKeyAll filler registered
// under "A" goes with ClearEvent("A"), not with ClearEvent("*").
void GeneralZelmarTracker::ClearEvent(const std::string& eventKey)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fillers.erase(std::remove_if(m_fillers.begin(), m_fillers.end(),
                        [&eventKey](const Registration& registration) { return registration.key == eventKey; }),
        m_fillers.end());
}

bool GeneralZelmarTracker::Initialize(const Initializer& initializer)
{
    return m_tracker && m_tracker->Initialize(initializer);
}

bool GeneralZelmarTracker::Deinitialize()
{
    return m_tracker && m_tracker->Deinitialize();
}

bool GeneralZelmarTracker::IsInitialized() const
{
    return m_tracker && m_tracker->IsInitialized();
}

void GeneralZelmarTracker::SetSendingAllowed(bool allowed)
{
    m_sendingAllowed = allowed;
}

bool GeneralZelmarTracker::IsSendingAllowed() const
{
    return m_sendingAllowed;
}

bool GeneralZelmarTracker::TrackEvent(const std::string& name, const std::map<std::string, std::string>& properties)
{
    if (!m_tracker || !m_sendingAllowed) {
        return false;
    }
    std::vector<std::shared_ptr<IDataFiller>> fillers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Registration& registration : m_fillers) {
            if ((registration.method == FillerKeyExact && registration.key == name) || registration.method == FillerKeyAll) {
                // The copied pointer keeps the filler alive if ClearEvent removes its registration
                // before it runs.
                fillers.push_back(registration.filler);
            }
        }
    }
    // Fillers run outside the lock: they may take their time or track events themselves.
    std::map<std::string, std::string> filled;
    for (const std::shared_ptr<IDataFiller>& filler : fillers) {
        // The fillers share one map in order of registration, so a later one can overwrite what an
        // earlier one set.
        filler->appendParams(filled);
    }
    std::map<std::string, std::string> event = properties;
    // insert skips keys already present, which is what lets the caller win: with SID "a" in
    // properties and "b" from a filler, "a" is sent.
    event.insert(filled.begin(), filled.end());
    return m_tracker->TrackEvent(name, event);
}

bool GeneralZelmarTracker::TrackException(const std::string& type, const std::string& message, const std::string& stackTrace)
{
    // Exceptions are passed on without any filler's properties.
    return m_tracker && m_sendingAllowed && m_tracker->TrackException(type, message, stackTrace);
}

}} // namespace Zelmar::Tracking
