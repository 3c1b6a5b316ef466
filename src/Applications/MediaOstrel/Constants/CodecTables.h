#pragma once

#include <map>
#include <string>
#include <vector>

// Codec tables of the output quality editor, keyed by codec id text and compared exactly.
namespace Zelmar {
namespace Ostrel {
namespace CodecTables {

// The quality every codec gets when nothing better is known.
inline constexpr int DefaultQuality = 80;

// Audio codecs treated as lossless: their bitrate is not editable.
const std::vector<std::string>& LosslessAudioCodecs();
// Audio codecs that offer a variable-bitrate quality setting, each with its default quality.
const std::map<std::string, int>& VbrAudioCodecs();
// Video codecs with a default variable-bitrate quality percentage.
const std::map<std::string, int>& DefaultVideoQualities();

bool IsLosslessAudioCodec(const std::string& codecId);
bool HasAudioVbrQuality(const std::string& codecId);
// The default quality percentage of a video codec; DefaultQuality for codecs not in the table.
int DefaultVideoQuality(const std::string& codecId);

// The quality percentage of an encoder quantiser on the 0 (best) to 31 (worst) scale:
// round(1 - (q - 31) * 99 / 31), halves rounded away from zero.
int QualityFromQuantiser(int quantiser);

} // namespace CodecTables
} // namespace Ostrel
} // namespace Zelmar
