#pragma once

#include <string>

namespace Zelmar {
namespace Conf {

// A channel layout as the program names it to the user ("Stereo", "5.1"); the caller translates
// the name.
struct LayoutRecord {
    std::string name;
    int channels = 0;

    // The record of a layout in FFmpeg's spelling ("stereo", "5.1(side)", "3 channels"); an empty
    // name and no channels for text FFmpeg does not read as a layout.
    static LayoutRecord Find(const std::string& layout);
};

} // namespace Conf
} // namespace Zelmar
