#pragma once

#include "app/SettingsStore/ISettingsManager.h"

namespace Zelmar::App {

// Settings of the product as a whole (consent, language).
class IProductSettingsManager : public virtual ISettingsManager { };

} // namespace Zelmar::App
