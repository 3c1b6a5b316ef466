#include "Statistics/AppLaunchCounter.h"

#include "Constants/ProgramConstants.h"
#include "app/SettingsStore/ISettingsManager.h"

#include <boost/throw_exception.hpp>

#include <mutex>
#include <stdexcept>

namespace Zelmar { namespace Ostrel {

namespace {
const std::string& CountKey()
{
    return SettingsKeys::TotalProgramExecutionsCount;
}
} // namespace

AppLaunchCounter::AppLaunchCounter(std::shared_ptr<App::ISettingsManager> settings)
    : m_settings(std::move(settings))
{
    if (!m_settings) {
        BOOST_THROW_EXCEPTION(std::invalid_argument("Invalid settingsManager"));
    }
    m_settings->SetInt64(CountKey(), m_settings->GetInt64(CountKey(), 0) + 1);
}

int64_t AppLaunchCounter::GetTotalLaunchCount() const
{
    return m_settings->GetInt64(CountKey(), 0);
}

void AppLaunchCounter::Initialize(std::shared_ptr<App::ISettingsManager> settings)
{
    PrivateGetInstance(std::move(settings), true);
}

IAppLaunchCounter& AppLaunchCounter::GetInstance()
{
    return PrivateGetInstance(nullptr, false);
}

IAppLaunchCounter& AppLaunchCounter::PrivateGetInstance(std::shared_ptr<App::ISettingsManager> settings, bool create)
{
    // Made on the first successful Initialize; a failed one leaves room for another try.
    static std::mutex mutex;
    static std::unique_ptr<AppLaunchCounter> instance;
    std::lock_guard<std::mutex> lock(mutex);
    if (!instance) {
        if (!create) {
            BOOST_THROW_EXCEPTION(std::logic_error("Usage of uninitialized AppLaunchCounter! Call Initialize() first!"));
        }
        instance = std::make_unique<AppLaunchCounter>(std::move(settings));
    }
    return *instance;
}

}} // namespace Zelmar::Ostrel
