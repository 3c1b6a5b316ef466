#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/LibavPointers.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

class RunControl;

// The cues of one attached subtitle file that an output can show, read in one pass when it is
// opened, so that a file that cannot be read is known before any output is made. Only the cues
// that start before the end of what the output keeps of its source are decoded and kept: a file
// of cues running far past the picture and sound neither fills memory nor stretches the output.
// The name is handed to libavformat's file protocol only, and only text subtitle demuxers may
// read it, so neither an odd name nor the file's content can make libavformat open anything else.
class SubtitleFileSource {
public:
    struct Cue {
        // Microseconds of the file's own timeline, which is the source's.
        int64_t startUs = 0;
        int64_t endUs = 0;
        AVSubtitle subtitle {};
    };

    // Cues starting at or after `keptUntilUs` (microseconds of the source's timeline) are left
    // out. Throws EngineFailure: CANT_OPEN_FILE for a file that is missing or cannot be read,
    // UNKNOWN_FORMAT for one that is no text subtitle file or holds no readable cue,
    // DECODER_NOT_EXISTS, OPERATION_ABORTED. The text is read in `encoding` (empty: the one it
    // seems to be in) and every cue is moved by `shiftUs`, before it is weighed against `keptUntilUs`.
    SubtitleFileSource(const ioPath& path, RunControl& control, const std::string& encoding = std::string(),
        int64_t shiftUs = 0, int64_t keptUntilUs = std::numeric_limits<int64_t>::max());
    ~SubtitleFileSource();
    SubtitleFileSource(const SubtitleFileSource&) = delete;
    SubtitleFileSource& operator=(const SubtitleFileSource&) = delete;

    // In order of their start.
    const std::vector<Cue>& Cues() const { return m_cues; }
    AVCodecID Codec() const { return m_decoder->codec_id; }
    // Holds the styles header that ASS output needs.
    const AVCodecContext* Decoder() const { return m_decoder.get(); }

    // The names of the demuxers that read text subtitle files, comma-separated as libavformat's
    // format whitelist takes them.
    static const char* TextDemuxers();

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
