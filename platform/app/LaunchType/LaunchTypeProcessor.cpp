/*
 * Decides in the constructor whether this launch is a first start, an update or an ordinary one,
 * and keeps the answer for the getters. The stored version and launch count are read first, the
 * decision is made from them, and only then is this launch recorded, so the writes cannot affect
 * the result.
 */
#include "app/LaunchType/LaunchTypeProcessor.h"

#include "app/SettingsStore/SettingsRange.h"
#include "base/Exception/NotNull.h"

#include <glog/logging.h>

#include <limits>

namespace Zelmar {
namespace App {

// These names locate data saved by earlier launches. Renaming the version key would make an
// already counted installation look like an update.
const char* const LaunchTypeProcessor::LastVersionKey = "LaunchType/lastVersion";
const char* const LaunchTypeProcessor::FirstLaunchTimeKey = "LaunchType/firstLaunchTime";
const char* const LaunchTypeProcessor::LastLaunchTimeKey = "LaunchType/lastLaunchTime";

namespace {
const char* const LaunchCountKey = "TotalProgramExecutionsCount";
}

LaunchTypeProcessor::LaunchTypeProcessor(const std::shared_ptr<IProductSettingsManager>& productSettings,
    const std::shared_ptr<IApplicationSettingsManager>& applicationSettings,
    const std::shared_ptr<ICustomizationManager>& customization, const std::shared_ptr<Time::ISystemClock>& clock,
    int accessMode)
{
    const NotNull<std::shared_ptr<IProductSettingsManager>> product(productSettings);
    const NotNull<std::shared_ptr<IApplicationSettingsManager>> application(applicationSettings);
    const NotNull<std::shared_ptr<ICustomizationManager>> custom(customization);
    const NotNull<std::shared_ptr<Time::ISystemClock>> wallClock(clock);

    const std::string currentVersion = Util::VersionToString(custom->GetProductVersion(), 0, ".");
    constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
    // Has to be read before the counter adds the present launch: a count of 1 with no recorded
    // version is taken for an update.
    const std::int64_t launchCount = GetInt64InRange(*application, LaunchCountKey, 0, 0, Largest);
    m_previousVersion = product->GetString(LastVersionKey, std::string());

    if (m_previousVersion.empty() && launchCount <= 0) {
        m_launchType = LaunchTypeFirstStart;
    } else if (m_previousVersion != currentVersion) {
        // Also a launch counted before this processor recorded any version: an older build ran.
        m_launchType = LaunchTypeUpdate;
    } else {
        m_launchType = LaunchTypeNormal;
    }

    const std::int64_t now = wallClock->NowMicroseconds();
    // A time before the epoch is none: the first launch is then taken to be this one.
    m_firstLaunchTime = GetInt64InRange(*product, FirstLaunchTimeKey, 0, 0, Largest);
    // In read-only mode nothing is stored, and the first launch time stays 0 if none was recorded.
    if (accessMode == LaunchTypeReadWrite) {
        if (m_firstLaunchTime == 0) {
            m_firstLaunchTime = now;
            product->SetInt64(FirstLaunchTimeKey, now);
        }
        product->SetInt64(LastLaunchTimeKey, now);
        // m_previousVersion keeps the old value, so getPreviousVersion still reports the earlier
        // launch after the store has moved on.
        if (m_previousVersion != currentVersion) {
            product->SetString(LastVersionKey, currentVersion);
        }
    }
    LOG(INFO) << "Launch type " << m_launchType << " (version " << currentVersion << ", previous '" << m_previousVersion
              << "', launches " << launchCount << ")";
}

} // namespace App
} // namespace Zelmar
