/*
 * Keeps the number of program starts in the application settings. Constructing the counter reads
 * the stored number and writes it back plus one; later queries read the settings again instead of
 * a cached copy. Initialize and GetInstance share one function that owns the single instance
 * behind a mutex, and Initialize has to succeed first.
 */
#include "Statistics/AppLaunchCounter.h"

#include "Constants/ProgramConstants.h"
#include "app/SettingsStore/ISettingsManager.h"
#include "app/SettingsStore/SettingsRange.h"

#include <boost/throw_exception.hpp>

#include <limits>

#include <mutex>
#include <stdexcept>

namespace Zelmar {
namespace Ostrel {

namespace {
const std::string& CountKey()
{
    return SettingsKeys::TotalProgramExecutionsCount;
}
} // namespace

AppLaunchCounter::AppLaunchCounter(std::shared_ptr<App::ISettingsManager> settings)
    : m_settings(std::move(settings))
{
    // Checked before Count() dereferences the pointer.
    if (!m_settings) {
        BOOST_THROW_EXCEPTION(std::invalid_argument("Invalid settingsManager"));
    }
    // A count below nothing (a hand edit, a damaged file) starts again from nothing.
    m_settings->SetInt64(CountKey(), Count() + 1);
}

int64_t AppLaunchCounter::Count() const
{
    // The upper bound is one below the largest int64_t, which leaves room for the constructor's +
    // 1.
    return App::GetInt64InRange(*m_settings, CountKey(), 0, 0, std::numeric_limits<int64_t>::max() - 1);
}

int64_t AppLaunchCounter::GetTotalLaunchCount() const
{
    return Count();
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
    // Taken before the null test, so two threads cannot both create the counter and count one
    // launch twice.
    std::lock_guard<std::mutex> lock(mutex);
    if (!instance) {
        if (!create) {
            BOOST_THROW_EXCEPTION(
                std::logic_error("Usage of uninitialized AppLaunchCounter! Call Initialize() first!"));
        }
        instance = std::make_unique<AppLaunchCounter>(std::move(settings));
    }
    return *instance;
}

} // namespace Ostrel
} // namespace Zelmar
