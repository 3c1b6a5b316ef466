#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/LibavPointers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

class RunControl;

// The cues of one attached subtitle file, read whole when it is opened: text subtitle files are
// small, and a file that cannot be read is then known before any output is made. The name is
// handed to libavformat's file protocol only, and only text subtitle demuxers may read it, so
// neither an odd name nor the file's content can make libavformat open anything else.
class SubtitleFileSource {
public:
    struct Cue {
        // Microseconds of the file's own timeline, which is the source's.
        int64_t startUs = 0;
        int64_t endUs = 0;
        AVSubtitle subtitle {};
    };

    // Throws EngineFailure: CANT_OPEN_FILE for a file that is missing or cannot be read,
    // UNKNOWN_FORMAT for one that is no text subtitle file or holds no readable cue,
    // DECODER_NOT_EXISTS, OPERATION_ABORTED. The text is read in `encoding` (empty: the one it
    // seems to be in) and
    // every cue is moved by `shiftUs`.
    SubtitleFileSource(
        const ioPath& path, RunControl& control, const std::string& encoding = std::string(), int64_t shiftUs = 0);
    ~SubtitleFileSource();
    SubtitleFileSource(const SubtitleFileSource&) = delete;
    SubtitleFileSource& operator=(const SubtitleFileSource&) = delete;

    // In order of their start.
    const std::vector<Cue>& Cues() const { return m_cues; }
    AVCodecID Codec() const { return m_decoder->codec_id; }
    // Holds the styles header that ASS output needs.
    const AVCodecContext* Decoder() const { return m_decoder.get(); }

    // The encoder that writes cues of the codec into the muxer: SubRip and ASS stay as they are
    // where the muxer takes them, anything else becomes SubRip, else the muxer's own text subtitle
    // codec, else MPEG-4 timed text or WebVTT. Null when the muxer holds no text subtitles.
    static const AVCodec* EncoderFor(const AVOutputFormat* muxer, AVCodecID codec);

private:
    CodecContextPtr m_decoder;
    std::vector<Cue> m_cues;
};

} // namespace Proc
} // namespace Zelmar
