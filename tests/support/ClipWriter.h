#pragma once

#include "MediaFixture.h"

#include <string>

namespace Zelmar {
namespace Test {

// Encodes and muxes one generated clip through libavformat and libavcodec.
class ClipWriter {
public:
    struct Options {
        // Puts the index before the media data, so that a cut file still opens.
        bool indexFirst = false;
    };

    // Throws std::runtime_error naming the step that failed; a failed write leaves no file.
    static void Write(const VideoSpec& spec, const std::string& path, const Options& options);
    static void Write(const VideoSpec& spec, const std::string& path) { Write(spec, path, Options()); }
    // The usual file extension of a container ("mkv" for "matroska"); the container itself when
    // no muxer knows it.
    static std::string FileExtension(const std::string& container);
};

} // namespace Test
} // namespace Zelmar
