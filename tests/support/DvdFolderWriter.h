#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Test {

// One title of a generated disc: its length and the number of cells it is cut into. Every cell
// holds at least one whole second, so a title needs at least as many seconds as cells.
struct DvdTitleSpec {
    int seconds = 1;
    int cells = 1;
};

// A disc to generate: PAL MPEG-2 video showing TestPattern's frame numbers from 0 in every title,
// one audio track per language (two-letter codes as a disc stores them), all titles in one title
// set. cellsStoredBackwards lays the cells out in the VOB in the reverse of their playing order,
// so that only a reader that follows the cell tables gets the pictures in order.
struct DvdSpec {
    std::vector<DvdTitleSpec> titles = { DvdTitleSpec() };
    std::vector<std::string> audioLanguages = { "en" };
    std::string audioCodec = "ac3"; // "ac3" or "mp2"
    int width = 352, height = 288; // 352x288 or 720x576
    bool cellsStoredBackwards = false;
    // "video_ts/vts_01_1.vob" and so on, as copies of discs often have them.
    bool lowerCaseNames = false;
};

// What was written for one title.
struct DvdWrittenTitle {
    int frames = 0;
    double seconds = 0.0;
    // Sectors (first, last inclusive) of the title's cells in the title set's VOBs, in playing order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cells;
};

// Writes a DVD-Video folder that libdvdread opens: "VIDEO_TS.IFO"/".BUP" (video manager with the
// title search table and title set attributes), "VTS_01_0.IFO"/".BUP" (chapters, one program chain
// per title with its programs, cell playback and cell position tables, the cell address table and
// the VOBU address map) and "VTS_01_1.VOB", MPEG-2 program stream packs from libavformat's DVD
// muxer whose navigation packs carry their addresses, VOB and cell numbers.
class DvdFolderWriter {
public:
    // Creates discFolder/VIDEO_TS (and discFolder when missing). Throws std::runtime_error naming
    // what failed.
    static std::vector<DvdWrittenTitle> Write(const DvdSpec& spec, const std::string& discFolder);
};

} // namespace Test
} // namespace Zelmar
