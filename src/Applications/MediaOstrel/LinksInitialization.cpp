/*
 * Builds the links manager from services already held by an application context and stores it
 * there, so the services it requires have to be put in that context before either form is called.
 */
#include "LinksInitialization.h"

#include "ContextOfApplication.h"

#include "app/AppCore/LinksManager.h"

using namespace Zelmar::App;

void InitializeLinksManager()
{
    InitializeLinksManager(ContextOfApplication());
}

void InitializeLinksManager(IApplicationContext& context)
{
    context.SetLinksManager(std::make_shared<LinksManager>(context.GetCustomizationManager(), context.GetHardwareInfo(),
        context.GetLookAndFeel(), context.GetMailSettingsManager(), context.GetProductSettingsManager(),
        context.GetUserSettingsManager(), context.GetLaunchTypeProcessor(), context.GetPartnerTracking(),
        context.GetInstallerSettingsManager()));
}
