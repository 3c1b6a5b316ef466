#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace Fuzz {

// Makes a file claim another picture rate, as damaged or badly written files do: the rate a
// container or the video's own headers state is rewritten in place, and nothing else moves, so
// the pictures and their times stay as they were. What is rewritten:
// - FLV: the "framerate" number of the file's metadata;
// - H.264 (transport streams, MP4, Matroska): the timing of every sequence parameter set;
// - MPEG-1/2 video (DVD titles, program streams): the rate code of every sequence header;
// - Matroska: every track's default frame duration;
// - ASF (WMV): the container states no rate, demuxers take it from the first pictures' times,
//   so those are squeezed by the ratio of the wanted rate to the one the times show.
// Returns what was done, or an empty text when the file holds nothing it can rewrite (it is then
// left as it was).
std::string RewriteDeclaredRate(std::vector<std::uint8_t>& bytes, double picturesPerSecond);

} // namespace Fuzz
} // namespace Zelmar
