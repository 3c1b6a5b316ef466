#pragma once

#include <cstdint>
#include <optional>

struct AVFormatContext;

namespace Zelmar {
namespace Proc {

// A file whose index (mp4's sample tables, for instance) points past its end has lost its end,
// like a download that stopped. What is there still converts, as far as the first packet that is
// missing.
class TruncatedSource {
public:
    // The length (µs of the source's timeline) that can be read, over the streams that are shown
    // or heard, of a source of the given size in bytes; none when the file is whole or the
    // source has no index to tell.
    static std::optional<int64_t> ReadableLengthUs(const AVFormatContext& context, std::uint64_t size);
};

} // namespace Proc
} // namespace Zelmar
