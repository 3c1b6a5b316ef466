#pragma once

#include <string>
#include <vector>

namespace Zelmar {
namespace Conf {

enum class FormatKind { Video, Audio, Image, Subtitle };

// One output container the catalogue can name: its tag (IFormatFile::TAG_CONTAINER), the FFmpeg
// muxer that writes it, the file extension without its dot and the name shown for it.
struct FormatRecord {
    std::string container;
    std::string muxer;
    std::string extension;
    std::string displayName;
    FormatKind kind;
    bool animated;

    // The record of a container tag. FFmpeg's demuxer names are understood too ("mov,mp4,m4a,3gp"
    // is looked up by its first name, "png_pipe" as "png"); null for an unknown name.
    static const FormatRecord* Find(const std::string& name);
    static const std::vector<FormatRecord>& All();
};

} // namespace Conf
} // namespace Zelmar
