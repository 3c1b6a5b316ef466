#pragma once

// Shared by the main window's source files only.

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "base/FilePath/ioPath.h"
#include "base/StringConv/StringConv.h"

#include <QString>

#include <memory>

namespace Zelmar {

namespace MainFormInternal {

inline std::shared_ptr<App::ISettingsManager> ApplicationSettings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetSettingsManager() : nullptr;
}

inline ioPath ToPath(const QString& path)
{
    return ioPath(path.toUtf8().toStdString());
}

inline QString ApplicationTitle()
{
    if (App::Application* application = App::Application::Instance()) {
        if (auto customization = application->GetCustomizationManager()) {
            return Util::Utf8ToQString(customization->GetApplicationTitle());
        }
    }
    return QStringLiteral("MediaOstrel");
}

} // namespace MainFormInternal

} // namespace Zelmar
