/*
 * Gives the main window's sources access to the application's settings and a conversion from
 * QString to ioPath.
 */
#pragma once

// Shared by the main window's source files only.

#include "Utils/ApplicationTitle.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/FilePath/ioPath.h"
#include "base/StringConv/StringConv.h"

#include <QString>

#include <memory>

namespace Zelmar {

namespace MainFormInternal {

// Null when there is no application object, so callers must test the result.
inline std::shared_ptr<App::ISettingsManager> ApplicationSettings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetSettingsManager() : nullptr;
}

// The bytes passed on are UTF-8 whatever the system's locale.
inline ioPath ToPath(const QString& path)
{
    return ioPath(path.toUtf8().toStdString());
}

using Util::ApplicationTitle;

} // namespace MainFormInternal

} // namespace Zelmar
