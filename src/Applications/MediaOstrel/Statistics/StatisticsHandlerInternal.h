#pragma once

// Shared by the statistics hub's source files only.

#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"

#include <map>
#include <memory>
#include <string>

namespace Zelmar {

namespace StatisticsHandlerInternal {

using Properties = std::map<std::string, std::string>;

// The product setting that holds the user's consent to send statistics.
inline constexpr char ConsentKey[] = "sendStatistics";

inline const char* YesNo(bool value)
{
    return value ? "YES" : "NO";
}

inline std::shared_ptr<App::IApplicationSettingsManager> ApplicationSettings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetSettingsManager() : nullptr;
}

} // namespace StatisticsHandlerInternal

} // namespace Zelmar
