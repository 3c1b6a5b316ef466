#pragma once

#include <QString>

#include <cstdint>

namespace Zelmar {
namespace Ostrel {

enum QualityLevel : int {
    QualityLevelUndefined = 0,
    QualityLevelOriginal = 1,
    QualityLevelLow = 2,
    QualityLevelNormal = 3,
    QualityLevelGood = 4,
    QualityLevelHigh = 5,
    QualityLevelBest = 6,
};

// The VBR quality percent everything starts from.
inline constexpr int DefaultVBRQuality = 80;

// The nearest of the anchors 1 (Low), 50 (Normal) and 100 (High); a tie keeps the smaller anchor.
int GetVBRQualityLevel(int vbrQuality);
// By the ratio output / reference: up to 0.25 Low, 0.5 Normal, 1 Good, 2 High, above Best.
int GetCBRQualityLevel(std::uint64_t outputBitrate, std::uint64_t referenceBitrate);
// The translated name of a level; empty for a value that is no level.
QString GetQualityLevelName(int level);

// The encoder's quality scale runs the other way than the percent: 31 is the worst, 0 the best.
unsigned VBRQualityToScale(int vbrQuality);
int ScaleToVBRQuality(unsigned scale);

// Bytes of a stream of that many bits per second over that many microseconds, and back (0 for
// no duration).
std::uint64_t BitrateToSize(std::uint64_t bitrate, std::int64_t duration);
std::uint64_t SizeToBitrate(std::uint64_t size, std::int64_t duration);

} // namespace Ostrel
} // namespace Zelmar
