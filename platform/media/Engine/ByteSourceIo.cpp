/*
 * Connects a ByteSource to libavformat through an AVIOContext whose callbacks forward to the
 * source. The context holds a raw pointer to the source, so the two are kept together and live
 * equally long.
 */
#include "media/Engine/ByteSourceIo.h"

#include "media/Engine/EngineFailure.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace Zelmar {
namespace Proc {

namespace {

constexpr int BUFFER_SIZE = 32 * 2048;

int ReadPacket(void* opaque, std::uint8_t* buffer, int size)
{
    return static_cast<ByteSource*>(opaque)->Read(buffer, size);
}

std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence)
{
    return static_cast<ByteSource*>(opaque)->Seek(offset, whence);
}

} // namespace

ByteSourceIo::ByteSourceIo(std::unique_ptr<ByteSource> source)
    : m_source(std::move(source))
{
    if (!m_source) {
        throw EngineFailure(INTERNAL_ERROR, "No source to read");
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(BUFFER_SIZE));
    if (buffer) {
        // The 0 makes the context read-only, which is why the write callback is null.
        m_context = avio_alloc_context(buffer, BUFFER_SIZE, 0, m_source.get(), ReadPacket, nullptr, SeekSource);
    }
    if (!m_context) {
        // The destructor does not run when the constructor throws, so the buffer is released here;
        // av_free accepts null.
        av_free(buffer);
        throw EngineFailure(INTERNAL_ERROR, "Out of memory setting up the source's reader");
    }
}

ByteSourceIo::~ByteSourceIo()
{
    // libavio may have replaced the buffer it was given; free the one it holds now.
    av_freep(&m_context->buffer);
    avio_context_free(&m_context);
}

} // namespace Proc
} // namespace Zelmar
