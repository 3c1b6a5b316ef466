#pragma once

#include "media/Engine/LibavPointers.h"

#include <string>

namespace Zelmar {
namespace Proc {

// What an encoder can take, chosen close to what the source has or the setting asks for.
class EncoderChoice {
public:
    static AVPixelFormat PixelFormat(const AVCodec* encoder, AVPixelFormat source, const std::string& requested);
    static AVSampleFormat SampleFormat(const AVCodec* encoder, AVSampleFormat source);
    static int SampleRate(const AVCodec* encoder, int wanted);
    static int Channels(const AVCodec* encoder, int wanted);
    // A frame rate the encoder takes: the wanted one, or the nearest of the encoder's list.
    static AVRational FrameRate(const AVCodec* encoder, AVRational wanted);
};

} // namespace Proc
} // namespace Zelmar
