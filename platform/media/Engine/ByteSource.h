#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Zelmar {
namespace Proc {

// Bytes of a source that is not one plain file (a DVD title spread over cells of several VOBs),
// read by libavformat through a custom AVIOContext.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read, AVERROR_EOF at the end, or another negative AVERROR.
    virtual int Read(std::uint8_t* buffer, int size) = 0;
    // libavio's seek: SEEK_SET, SEEK_CUR, SEEK_END or AVSEEK_SIZE; the new position or an AVERROR.
    virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
};

// Opens the bytes afresh; each reader of the source gets its own position. Throws on failure.
using ByteSourceFactory = std::function<std::unique_ptr<ByteSource>()>;

} // namespace Proc
} // namespace Zelmar
