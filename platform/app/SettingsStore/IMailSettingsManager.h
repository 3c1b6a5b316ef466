#pragma once

#include "app/SettingsStore/ISettingsManager.h"

namespace Zelmar::App {

// Settings of the e-mail and survey collection.
class IMailSettingsManager : public virtual ISettingsManager { };

} // namespace Zelmar::App
