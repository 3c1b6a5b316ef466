#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstdint>

struct SwsContext;

namespace Zelmar {
namespace Test {

// Converts pictures between pixel formats at one size. The full-range "J" formats are handled as
// their plain twins with the range set explicitly, which is what libswscale expects of callers.
class FrameScaler {
public:
    FrameScaler(int width, int height, AVPixelFormat from, bool fromFullRange, AVPixelFormat to, bool toFullRange);
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    bool IsValid() const { return m_context != nullptr; }
    void Convert(const uint8_t* const source[], const int sourceStrides[], uint8_t* const target[],
        const int targetStrides[]) const;

private:
    SwsContext* m_context = nullptr;
    int m_height = 0;
};

} // namespace Test
} // namespace Zelmar
