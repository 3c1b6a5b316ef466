/*
 * Quality, bitrate and size conversions as free functions with no shared state, so call order does
 * not matter. Two of them sort a percent or a rate ratio into a level number, and that number
 * indexes the name table. The percent/scale pair are linear inverses apart from rounding, and the
 * size/bitrate pair go through a duration in microseconds.
 */
#include "QualityEditor/QualityLevel.h"

#include <QCoreApplication>

#include <cmath>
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
        // The strict comparison makes a tie keep the earlier anchor: 75 is 25 away from both 50
        // and 100 and gives Normal, while 76 gives High.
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

QString GetQualityLevelName(int level)
{
    // The order must follow the QualityLevel values, since the level is used directly as the
    // index.
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("ItemQualityEditor", "Undefined"),
        QT_TRANSLATE_NOOP("ItemQualityEditor", "Original"),
        QT_TRANSLATE_NOOP("ItemQualityEditor", "Low"),
        QT_TRANSLATE_NOOP("ItemQualityEditor", "Normal"),
        QT_TRANSLATE_NOOP("ItemQualityEditor", "Good"),
        QT_TRANSLATE_NOOP("ItemQualityEditor", "High"),
        QT_TRANSLATE_NOOP("ItemQualityEditor", "Best"),
    };
    if (level < 0 || level >= int(sizeof(names) / sizeof(names[0]))) {
        return QString();
    }
    return QCoreApplication::translate("ItemQualityEditor", names[level]);
}

unsigned VBRQualityToScale(int vbrQuality)
{
    // Percent 1 maps to 31 and 100 to 0. Rounding loses detail: 80 gives 6.26, so 6, and
    // ScaleToVBRQuality(6) gives 81.
    const double scale = std::round(31.0 - (double(vbrQuality) - 1.0) * 31.0 / 99.0);
    // Percents outside 1..100 would leave the scale; the encoder takes nothing below its best.
    return scale <= 0.0 ? 0u : unsigned(scale);
}

int ScaleToVBRQuality(unsigned scale)
{
    return int(std::round(1.0 - (double(scale) - 31.0) * 99.0 / 31.0));
}

std::uint64_t BitrateToSize(std::uint64_t bitrate, std::int64_t duration)
{
    // The factor 0.125 turns bits into bytes: 8000000 bits per second over 10000000 microseconds
    // is 10000000 bytes.
    const double size = (double(duration) / 1000000.0) * double(bitrate) * 0.125;
    return size <= 0.0 ? 0u : std::uint64_t(size);
}

std::uint64_t SizeToBitrate(std::uint64_t size, std::int64_t duration)
{
    if (duration <= 0) {
        return 0;
    }
    return std::uint64_t(double(size * 8) / (double(duration) / 1000000.0));
}

} // namespace Ostrel
} // namespace Zelmar
