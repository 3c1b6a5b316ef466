#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zelmar {
namespace Ostrel {
namespace Transcoder {
namespace Adapters {

// Writes one subtitle track of a file-list item to a file of its own; the conversion mediator
// does it for the subtitle editor.
class IExtractSubtitles {
public:
    virtual ~IExtractSubtitles() = default;
    virtual void ExtractSubtitlesTrack(std::uint32_t itemUid, std::size_t streamSubtitleId,
        const std::string& formatCodecId, const std::string& trackTitle)
        = 0;
};

} // namespace Adapters
} // namespace Transcoder
} // namespace Ostrel
} // namespace Zelmar
