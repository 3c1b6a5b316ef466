/*
 * Fills an application context with its settings managers, which the context is given as shared
 * pointers. All but the mail manager are built from the same customization object.
 */
#include "SettingsInitialization.h"

#include "ContextOfApplication.h"

#include "app/SettingsStore/ApplicationSettingsManager.h"
#include "app/SettingsStore/InstallerSettingsManager.h"
#include "app/SettingsStore/MailSettingsManager.h"
#include "app/SettingsStore/ProductSettingsManager.h"
#include "app/SettingsStore/UserSettingsManager.h"

using namespace Zelmar::App;

void InitializeSettingsManagers(const std::shared_ptr<ICustomizationManager>& customization)
{
    InitializeSettingsManagers(ContextOfApplication(), customization);
}

void InitializeSettingsManagers(
    IApplicationContext& context, const std::shared_ptr<ICustomizationManager>& customization)
{
    const auto application = std::make_shared<ApplicationSettingsManager>(customization);
    context.SetSettingsManager(application);

    context.SetProductSettingsManager(std::make_shared<ProductSettingsManager>(customization, application));
    // The product manager is read back from the context, not from a local, so this call must stay
    // below the one that sets it.
    context.SetUserSettingsManager(
        std::make_shared<UserSettingsManager>(customization, context.GetProductSettingsManager()));
    context.SetMailSettingsManager(std::make_shared<MailSettingsManager>());
    context.SetInstallerSettingsManager(std::make_shared<InstallerSettingsManager>(customization));
}
