#pragma once

#include "media/OstrelCore/TranscodingFeatures.h"

#include <map>
#include <string>

namespace Zelmar {

// Observer of the conversion core's transcoding-features manager; it may be called on any thread.
// Declared here until the conversion core declares it.
class ITranscoderFeaturesHandler {
public:
    // Preset id to the acceleration available for it.
    virtual void OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features) = 0;
    // The flag is passed on as the core gives it.
    virtual void OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available) = 0;
    virtual ~ITranscoderFeaturesHandler() = default;
};

} // namespace Zelmar
