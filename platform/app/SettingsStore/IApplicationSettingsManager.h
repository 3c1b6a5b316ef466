#pragma once

#include "app/SettingsStore/ISettingsManager.h"

namespace Zelmar::App {

// The application's own settings, read by every subsystem.
class IApplicationSettingsManager : public virtual ISettingsManager { };

} // namespace Zelmar::App
