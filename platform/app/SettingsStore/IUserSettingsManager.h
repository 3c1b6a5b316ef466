#pragma once

#include "app/SettingsStore/ISettingsManager.h"

namespace Zelmar::App {

// Settings of the signed-in user.
class IUserSettingsManager : public virtual ISettingsManager { };

} // namespace Zelmar::App
