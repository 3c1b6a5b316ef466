#pragma once

#include "app/AppCore/ICustomizationManager.h"
#include "app/LaunchType/ILaunchTypeProcessor.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "base/Clock/ISystemClock.h"

#include <memory>

namespace Zelmar { namespace App {

enum LaunchTypeAccessMode : int {
    // Decide, then record this launch so the next one compares with it.
    LaunchTypeReadWrite = 0,
    // Decide only; for helpers that must not count as a launch.
    LaunchTypeReadOnly = 1,
};

// The launch type follows from two stored facts: the launch count kept by the program's launch
// counter ("TotalProgramExecutionsCount", application settings) and the version this processor
// recorded at the previous launch (product settings). No count and no recorded version is the
// first start; a recorded version other than this one is an update.
class LaunchTypeProcessor : public ILaunchTypeProcessor {
public:
    LaunchTypeProcessor(const std::shared_ptr<IProductSettingsManager>& productSettings,
        const std::shared_ptr<IApplicationSettingsManager>& applicationSettings,
        const std::shared_ptr<ICustomizationManager>& customization, const std::shared_ptr<Time::ISystemClock>& clock,
        int accessMode);

    int getApplicationLaunchType() const override { return m_launchType; }
    std::string getPreviousVersion() const override { return m_previousVersion; }
    std::int64_t getFirstLaunchTime() const override { return m_firstLaunchTime; }

    static const char* const LastVersionKey;
    static const char* const FirstLaunchTimeKey;
    static const char* const LastLaunchTimeKey;

private:
    int m_launchType = LaunchTypeNormal;
    std::string m_previousVersion;
    std::int64_t m_firstLaunchTime = 0;
};

}} // namespace Zelmar::App
