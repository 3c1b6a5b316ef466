#pragma once

#include "media/Engine/ByteSource.h"

#include <memory>

struct AVIOContext;

namespace Zelmar {
namespace Proc {

// An AVIOContext reading a ByteSource, owning both; it must outlive the format context using it.
class ByteSourceIo {
public:
    // Throws EngineFailure(INTERNAL_ERROR) when out of memory.
    explicit ByteSourceIo(std::unique_ptr<ByteSource> source);
    ~ByteSourceIo();
    ByteSourceIo(const ByteSourceIo&) = delete;
    ByteSourceIo& operator=(const ByteSourceIo&) = delete;

    AVIOContext* Context() const { return m_context; }

private:
    std::unique_ptr<ByteSource> m_source;
    AVIOContext* m_context = nullptr;
};

} // namespace Proc
} // namespace Zelmar
