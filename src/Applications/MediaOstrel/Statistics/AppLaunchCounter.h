#pragma once

#include <cstdint>
#include <memory>

namespace Zelmar {
namespace App {
class ISettingsManager;
}
} // namespace Zelmar

namespace Zelmar {
namespace Ostrel {

class IAppLaunchCounter {
public:
    virtual ~IAppLaunchCounter() = default;
    virtual int64_t GetTotalLaunchCount() const = 0;
};

// Counts the program's starts on this computer in the application settings, once per process.
class AppLaunchCounter : public IAppLaunchCounter {
public:
    // Counts this launch; later calls do nothing. An empty settings manager throws
    // std::invalid_argument and leaves the counter uncreated.
    static void Initialize(std::shared_ptr<App::ISettingsManager> settings);
    // Throws std::logic_error before Initialize.
    static IAppLaunchCounter& GetInstance();

    explicit AppLaunchCounter(std::shared_ptr<App::ISettingsManager> settings);
    int64_t GetTotalLaunchCount() const override;

private:
    int64_t Count() const;
    static IAppLaunchCounter& PrivateGetInstance(std::shared_ptr<App::ISettingsManager> settings, bool create);

    std::shared_ptr<App::ISettingsManager> m_settings;
};

} // namespace Ostrel
} // namespace Zelmar
