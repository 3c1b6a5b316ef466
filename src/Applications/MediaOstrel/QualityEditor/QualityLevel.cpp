#include "QualityEditor/QualityLevel.h"

#include <cstdlib>

namespace Zelmar {
namespace Ostrel {

int GetVBRQualityLevel(int vbrQuality)
{
    struct Anchor {
        int quality;
        int level;
    };
    static const Anchor anchors[] = { { 1, QualityLevelLow }, { 50, QualityLevelNormal }, { 100, QualityLevelHigh } };
    const Anchor* best = &anchors[0];
    for (const Anchor& anchor : anchors) {
        if (std::abs(anchor.quality - vbrQuality) < std::abs(best->quality - vbrQuality)) {
            best = &anchor;
        }
    }
    return best->level;
}

int GetCBRQualityLevel(std::uint64_t outputBitrate, std::uint64_t referenceBitrate)
{
    const double ratio = double(outputBitrate) / double(referenceBitrate);
    if (ratio <= 0.25) {
        return QualityLevelLow;
    }
    if (ratio <= 0.5) {
        return QualityLevelNormal;
    }
    if (ratio <= 1.0) {
        return QualityLevelGood;
    }
    if (ratio <= 2.0) {
        return QualityLevelHigh;
    }
    return QualityLevelBest;
}

} // namespace Ostrel
} // namespace Zelmar
