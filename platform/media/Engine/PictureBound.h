#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <vector>

namespace Zelmar {
namespace Proc {

// How large a picture a decoder may make, set on every decoder the program opens (libavcodec's
// max_pixels): it is checked against the size each picture's own header gives, before the memory
// for it is taken, so a file whose container states a small size for large pictures (an icon's
// directory, a video stream's header) cannot make the program take gigabytes.
class PictureBound {
public:
    // The largest picture of all: far above any camera's photographs, and about a gigabyte once
    // decoded.
    static constexpr std::int64_t MaxPixels = 200 * 1000 * 1000;
    // The pictures of a stream may grow past the size its header (or its first picture) gives,
    // as a broadcast going from SD to HD does, up to this many times that size and always up to
    // an 8K picture; never past MaxPixels.
    static constexpr int Growth = 4;
    static constexpr std::int64_t GrowthFloorPixels = 7680 * 4320;

    // The bound of a decoder for a stream that states the size (0 by 0 when it states none).
    static std::int64_t For(int width, int height);
    // Sets the bound of the stream on the decoder, before it is opened.
    static void Apply(AVCodecContext& decoder, const AVCodecParameters& stream);

    // Options for avformat_find_stream_info, which decodes a picture of each stream to tell its
    // size: MaxPixels for every stream. Owns its dictionaries.
    class StreamInfoOptions {
    public:
        explicit StreamInfoOptions(const AVFormatContext& context);
        ~StreamInfoOptions();
        StreamInfoOptions(const StreamInfoOptions&) = delete;
        StreamInfoOptions& operator=(const StreamInfoOptions&) = delete;
        AVDictionary** Get() { return m_options.empty() ? nullptr : m_options.data(); }

    private:
        std::vector<AVDictionary*> m_options;
    };
};

} // namespace Proc
} // namespace Zelmar
