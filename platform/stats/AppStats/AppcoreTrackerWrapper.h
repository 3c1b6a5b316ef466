#pragma once

#include "app/AppFramework/ApplicationContext.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/StatsFactory/StatisticsDumpTracker.h"

#include <memory>

namespace Zelmar { namespace Tracking {

enum AppcoreTrackerWrapperExcludeFillers : int {
    // Every event also carries the product's id and version.
    ExcludeNoFillers = 0,
    // The caller registers all fillers itself.
    ExcludeDefaultFillers = 1,
};

// The general tracker of the application: fillers over the statistics dump tracker, which honours
// the product setting "sendStatistics" (default true) at every event. On construction the dump
// tracker becomes the process's application tracker when there is none yet.
class AppcoreTrackerWrapper : public GeneralZelmarTracker {
public:
    static const char* const ConsentSettingKey;

    AppcoreTrackerWrapper(const App::ITopManager& context, AppcoreTrackerWrapperExcludeFillers exclude);
    AppcoreTrackerWrapper(const App::ITopManager& context, int exclude)
        : AppcoreTrackerWrapper(context, static_cast<AppcoreTrackerWrapperExcludeFillers>(exclude))
    {
    }
    ~AppcoreTrackerWrapper() override;

private:
    AppcoreTrackerWrapper(const App::ITopManager& context, AppcoreTrackerWrapperExcludeFillers exclude,
        std::shared_ptr<StatisticsDumpTracker> dump);

    std::shared_ptr<StatisticsDumpTracker> m_dump;
};

}} // namespace Zelmar::Tracking
