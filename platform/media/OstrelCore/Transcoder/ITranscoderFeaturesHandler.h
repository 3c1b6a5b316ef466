#pragma once

#include "media/OstrelCore/TranscodingFeatures.h"

#include <map>
#include <string>

namespace Zelmar {

// Hears which acceleration the presets and the list items can use. Called on any thread.
class ITranscoderFeaturesHandler {
public:
    // Preset identifier to the fastest way that preset can be written here.
    virtual void OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features) = 0;
    // The fastest way the item can be converted with its preset; available is false when the
    // item can only be encoded in software.
    virtual void OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool available) = 0;
    virtual ~ITranscoderFeaturesHandler() = default;
};

} // namespace Zelmar
