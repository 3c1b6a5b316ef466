#pragma once

#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/SettingsManager.h"

#include <memory>

namespace Zelmar::App {

class ICustomizationManager;

// The application's settings, in "Application.ini" of the user's configuration folder.
class ApplicationSettingsManager : public SettingsManager, public IApplicationSettingsManager {
public:
    explicit ApplicationSettingsManager(std::shared_ptr<ICustomizationManager> customization);
    ~ApplicationSettingsManager() override;

private:
    // Held so that the services this manager was made from outlive it.
    std::shared_ptr<ICustomizationManager> m_customization;
};

} // namespace Zelmar::App
