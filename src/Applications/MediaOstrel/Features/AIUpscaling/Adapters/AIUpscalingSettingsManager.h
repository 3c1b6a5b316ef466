#pragma once

#include "Features/AIUpscaling/UseCases/IAIUpscalingSettingsManager.h"

#include <memory>

namespace Zelmar {
namespace App {
class ISettingsManager;
}
namespace Ostrel {
namespace AIUpscaling {
namespace Adapters {

// The tool's remembered add-file folder in the application settings.
class AIUpscalingSettingsManager : public UseCases::IAIUpscalingSettingsManager {
public:
    explicit AIUpscalingSettingsManager(std::shared_ptr<App::ISettingsManager> settings);
    ~AIUpscalingSettingsManager() override;

    ioPath GetAddFileFolder() override;
    void SetAddFileFolder(const ioPath& folder) override;

private:
    std::shared_ptr<App::ISettingsManager> m_settings;
};

} // namespace Adapters
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
