#pragma once

// The five settings interfaces and their observer, for code that works with several of them.
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/IInstallerSettingsManager.h"
#include "app/SettingsStore/IMailSettingsManager.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "app/SettingsStore/ISettingsManagerObserver.h"
#include "app/SettingsStore/IUserSettingsManager.h"
