#pragma once

#include "media/MediaData/avTime.h"

#include <cstdint>
#include <string>

namespace Zelmar {
namespace Proc {

// What the container of a source says about the whole file.
struct ItemMetadata {
    avTime duration = 0;
    // The demuxer's short name ("mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "dvd" ...).
    std::string formatName;
    std::uint64_t fileSize = 0;
    // Overall bitrate in bit/s, 0 when unknown.
    std::int64_t bitrate = 0;
    std::string title;

    friend bool operator==(const ItemMetadata& a, const ItemMetadata& b)
    {
        return a.duration == b.duration && a.formatName == b.formatName && a.fileSize == b.fileSize
            && a.bitrate == b.bitrate && a.title == b.title;
    }
};

} // namespace Proc
} // namespace Zelmar
