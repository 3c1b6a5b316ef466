/*
 * Looks the title up anew on every call and caches nothing; a null application or a null
 * customization manager leads to the fixed name.
 */
#include "Utils/ApplicationTitle.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"

namespace Zelmar::Util {

QString ApplicationTitle()
{
    if (App::Application* application = App::Application::Instance()) {
        if (const auto customization = application->GetCustomizationManager()) {
            return QString::fromStdString(customization->GetApplicationTitle());
        }
    }
    return QStringLiteral("MediaOstrel");
}

} // namespace Zelmar::Util
