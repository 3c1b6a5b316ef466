#pragma once

#include "app/AppCore/ICustomizationManager.h"
#include "app/AppCore/IPartnerTracking.h"
#include "base/Exception/NotNull.h"

#include <memory>

namespace Zelmar { namespace App {

class PartnerTrackingFactory {
public:
    // MediaOstrel is distributed by nobody but its own packages: the tracking always reports no
    // partner, whatever the web configuration's partner section holds.
    static std::shared_ptr<IPartnerTracking> CreatePartnerTracking(
        const NotNull<std::shared_ptr<ICustomizationManager>>& customization);
};

}} // namespace Zelmar::App
