#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/AudioEncoderSetting.h"
#include "media/Engine/LibavPointers.h"
#include "media/Engine/VideoEncoderSetting.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

class RunControl;

// One output file: its muxer and one lane per output stream, each an encoder or a packet copy.
// Timestamps handed in are microseconds of the output's timeline. Write failures come out as
// NOT_ENOUGH_DISK_SPACE when the disk is full and CAN_NOT_CREATE_OUTPUT_FILE otherwise.
class OutputWriter {
public:
    // Throws EngineFailure(MUXER_NOT_EXISTS).
    OutputWriter(const std::string& muxer, const ioPath& file, RunControl& control);
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    const AVOutputFormat* Format() const { return m_context->oformat; }
    // The threads each encoder opened after it may use; 0, the default, is every core.
    void SetThreads(int threads) { m_threads = threads; }
    // Throws EngineFailure(UNSUPPORTED_CODEC_BY_FORMAT) when the muxer cannot hold the codec.
    void CheckCodec(AVCodecID codec) const;

    // Whether the encoder opens for pictures of this size, format and rate with the setting, as
    // AddVideoEncoder would open it; hardware encoders can be told apart only by trying.
    static bool VideoEncoderOpens(const AVCodec* encoder, const VideoEncoderSetting& setting, int width, int height,
        AVPixelFormat format, AVRational frameRate, bool globalHeader);

    // Each returns the lane. Encoder lanes take their frame format from the filter sink.
    int AddVideoEncoder(const AVCodec* encoder, const VideoEncoderSetting& setting, const AVFilterContext* sink);
    int AddAudioEncoder(const AVCodec* encoder, const AudioEncoderSetting& setting, const AVFilterContext* sink);
    int AddSubtitleEncoder(const AVCodec* encoder, const AVCodecContext* decoder);
    int AddCopy(const AVStream* source);
    // Whether the format keeps a cover picture of the codec (JPEG or PNG): MP3, MP4, M4A and FLAC
    // as an attached picture, Matroska as an attached file.
    static bool TakesCover(const AVOutputFormat* format, AVCodecID codec);
    // The source's attached picture as the output's cover; only for a format TakesCover accepts.
    // The picture itself goes out with WriteCover once the header is written.
    int AddCover(const AVStream* source);
    void WriteCover(int lane, const AVPacket& picture);
    // A two-letter language code among the tags is written as its three-letter form.
    void SetStreamMetadata(int lane, const AVDictionary* metadata);
    void RemoveStreamTag(int lane, const char* key);
    void SetMetadata(const AVDictionary* metadata, const std::vector<std::pair<std::string, std::string>>& extra);

    // Creates the file and writes the header.
    void Open();

    void WriteFrame(int lane, AVFrame* frame, int64_t ptsUs);
    // Whether a picture at the time gets a tick of the video lane's rate of its own: false when the
    // picture before took that very tick, as pictures that come faster than the rate do. One that
    // lies behind the ticks written already (a stretch out of order) still goes in, after them.
    bool TakesPicture(int lane, int64_t ptsUs) const;
    // Silence up to the time, so the next part's sound starts with its picture.
    void PadAudio(int lane, int64_t untilUs);
    void WriteSubtitle(int lane, AVSubtitle& subtitle, int64_t startUs);
    // The packet's timestamps are given in microseconds of the output.
    void WritePacket(int lane, AVPacket* packet);
    // Flushes the encoders and writes the trailer.
    void Finish();

    const AVCodecContext* Encoder(int lane) const { return m_lanes[lane].encoder.get(); }
    int64_t WrittenUs() const { return m_writtenUs; }
    int64_t FramesWritten(int lane) const { return m_lanes[lane].frames; }
    int64_t AudioPositionUs(int lane) const;

private:
    struct Lane {
        AVStream* stream = nullptr;
        CodecContextPtr encoder;
        AudioFifoPtr fifo;
        int frameSize = 0;
        int64_t samples = 0;
        int64_t lastPts = AV_NOPTS_VALUE;
        int64_t frames = 0;
    };

    AVStream* NewStream();
    void OpenEncoder(
        Lane& lane, const AVCodec* encoder, const std::vector<std::pair<std::string, std::string>>& options);
    void Encode(Lane& lane, AVFrame* frame);
    void SendAudio(Lane& lane, bool flush);
    void Mux(AVPacket* packet);
    [[noreturn]] void FailWrite(int error, const char* what) const;

    RunControl& m_control;
    AVFormatContext* m_context = nullptr;
    ioPath m_file;
    std::vector<Lane> m_lanes;
    bool m_headerWritten = false;
    bool m_finished = false;
    int64_t m_writtenUs = 0;
    int m_threads = 0;
};

} // namespace Proc
} // namespace Zelmar
