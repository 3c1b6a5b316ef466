#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>

namespace Zelmar {
namespace Proc {

// Spatial and temporal denoise strengths of luma and chroma, in the order the 3D denoiser takes them.
class DeprecatedSettingsEffectDenoiseChromaLuma : public SettingsBase<DeprecatedSettingsEffectDenoiseChromaLuma> {
public:
    static const std::string CLASS_ID;

    DeprecatedSettingsEffectDenoiseChromaLuma() = default;
    DeprecatedSettingsEffectDenoiseChromaLuma(
        double lumaSpatial, double chromaSpatial, double lumaTemporal, double chromaTemporal);

    double lumaSpatial = 0.0;
    double chromaSpatial = 0.0;
    double lumaTemporal = 0.0;
    double chromaTemporal = 0.0;

    auto Values() const { return std::tie(lumaSpatial, chromaSpatial, lumaTemporal, chromaTemporal); }
};

} // namespace Proc
} // namespace Zelmar
