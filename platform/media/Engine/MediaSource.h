#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/ByteSource.h"
#include "media/Engine/ByteSourceIo.h"
#include "media/Engine/LibavPointers.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace Zelmar {
namespace Proc {

class RunControl;

// One opened source file. Times given to and taken from it are microseconds of the source's own
// timeline, which starts at 0 whatever start time the container records.
class MediaSource {
public:
    // Throws EngineFailure: CANT_OPEN_FILE, UNKNOWN_FORMAT, STREAM_INFO_NOT_FOUND.
    MediaSource(const ioPath& path, RunControl& control);
    // A source read through bytes (a DVD title) by the named demuxer; name only labels messages.
    // Throws EngineFailure as above, and UNKNOWN_FORMAT for a demuxer libavformat lacks.
    MediaSource(const ioPath& name, std::unique_ptr<ByteSource> bytes, const std::string& demuxer, RunControl& control);

    AVFormatContext* Context() const { return m_context.get(); }
    // Throws EngineFailure(NO_ELIGIBLE_STREAMS) for an index the file does not have.
    AVStream* Stream(int index) const;
    // The container's duration, or the longest stream's; 0 when unknown.
    int64_t DurationUs() const;
    int64_t ToSourceUs(int64_t timestamp, AVRational timeBase) const;
    int64_t FromSourceUs(int64_t sourceUs, AVRational timeBase) const;

    // A decoder for the stream, opened with libavcodec's own threads: as many as SetThreads
    // allows (fewer for a small picture), every core while it is 0. Throws
    // EngineFailure(DECODER_NOT_EXISTS).
    CodecContextPtr OpenDecoder(int streamIndex) const;
    void SetThreads(int threads) { m_threads = threads; }
    // The threads a decoder of the stream gets when the source may use `threads` (0: every core).
    static int DecoderThreads(const AVCodecParameters& stream, int threads);

    // The picture area one decoding thread keeps up with, a 640x360 frame.
    static constexpr int64_t FrameAreaPerDecoderThread = 640 * 360;
    // Gives a decoded picture of the stream the pixel shape the container states, where it states
    // one: it is what players show, and some codecs' frames know only a standard shape (H.263's
    // 12:11) where the file says otherwise.
    void TakeShownPixelShape(int streamIndex, AVFrame& frame) const;

    // The rate the stream's pictures are converted at where the output keeps the source's (see
    // PictureRate). Its first pictures' times are read ahead, from where reading stands, and the
    // packets read are handed out again by ReadPacket, so nothing is read twice.
    AVRational FrameRate(int streamIndex);

    // Moves to the last keyframe at or before the time.
    void SeekTo(int64_t sourceUs);
    // False at the end of the readable data. Damaged data is read past while reading gets on;
    // where it does not, the file ends as it stands. Throws EngineFailure: OPERATION_ABORTED
    // when interrupted, SOURCE_FILE_IO_ERROR.
    bool ReadPacket(AVPacket* packet);

private:
    void Open(const ioPath& name, const AVInputFormat* format);
    bool ReadFromFile(AVPacket* packet);

    RunControl& m_control;
    // Declared before the context, which reads through it until it is closed.
    std::unique_ptr<ByteSourceIo> m_io;
    InputContextPtr m_context;
    int64_t m_startUs = 0;
    int m_threads = 0;
    // Packets read ahead for FrameRate, in file order.
    std::deque<PacketPtr> m_readAhead;
    std::map<int, AVRational> m_frameRates;
};

} // namespace Proc
} // namespace Zelmar
