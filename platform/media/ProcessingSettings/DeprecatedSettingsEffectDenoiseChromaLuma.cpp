/*
 * Defines the class id of the four-strength denoise settings and their full constructor, which
 * takes the spatial pair before the temporal pair and stores the values unchanged.
 */
#include "media/ProcessingSettings/DeprecatedSettingsEffectDenoiseChromaLuma.h"

namespace Zelmar {
namespace Proc {

const std::string DeprecatedSettingsEffectDenoiseChromaLuma::CLASS_ID = "$$EFFECT_DENOISE_CHROMA_LUMA$$";

DeprecatedSettingsEffectDenoiseChromaLuma::DeprecatedSettingsEffectDenoiseChromaLuma(
    double lumaSpatial, double chromaSpatial, double lumaTemporal, double chromaTemporal)
    : lumaSpatial(lumaSpatial)
    , chromaSpatial(chromaSpatial)
    , lumaTemporal(lumaTemporal)
    , chromaTemporal(chromaTemporal)
{
}

} // namespace Proc
} // namespace Zelmar
