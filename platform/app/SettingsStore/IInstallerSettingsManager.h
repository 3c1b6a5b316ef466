#pragma once

#include "app/SettingsStore/ISettingsManager.h"

namespace Zelmar::App {

// Settings shared with the product's installer.
class IInstallerSettingsManager : public virtual ISettingsManager { };

} // namespace Zelmar::App
