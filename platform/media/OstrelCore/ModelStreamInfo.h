#pragma once

#include "media/FormatConfig/FrameInfo.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/SampleInfo.h"
#include "media/MediaData/avTime.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {

// What the source says about one of its streams. Codec ids are the decoder names of libavcodec
// ("h264", "aac"); fields that do not apply to the stream's kind stay 0 or empty.
struct ModelStreamInfo {
    enum Kind { KIND_OTHER = 0, KIND_VIDEO = 1, KIND_AUDIO = 2, KIND_SUBTITLE = 3 };

    int kind = KIND_OTHER;
    // The stream's index in its container; stable for the life of the item.
    int streamId = -1;
    std::string codecId;
    std::string language;
    std::string title;
    // bit/s, 0 when unknown.
    std::int64_t bitrate = 0;
    avTime duration = 0;

    // The picture as shown: a stream stored turned (by a quarter turn) reports the upright
    // width and height and the pixel aspect that goes with them. Sizes are in the stream's own
    // pixels; a pixel is parNum / parDen times as wide as it is high.
    int width = 0;
    int height = 0;
    int frameRateNum = 0;
    int frameRateDen = 1;
    int parNum = 1;
    int parDen = 1;
    // The turn, in degrees clockwise (0, 90, 180, 270), that shows the stored picture upright.
    int rotation = 0;
    std::string pixelFormat;
    // A cover picture attached to an audio file, not a moving picture.
    bool attachedPicture = false;
    // When the pictures that start a group (keyframes) are shown, in µs of the source's timeline,
    // in order, as the source's index lists them; none where it lists none (a transport stream
    // has no index). Shared, since an item hands out copies of its stream records all the time.
    std::shared_ptr<const std::vector<avTime>> keyframes;

    int sampleRate = 0;
    int channels = 0;
    // libavutil's description of the layout: "mono", "stereo", "5.1(side)".
    std::string channelLayout;
    std::string sampleFormat;

    double GetFrameRate() const { return frameRateDen > 0 ? double(frameRateNum) / frameRateDen : 0.0; }

    // The stream described as the preset layer's codec objects, for code that reads sources and
    // outputs alike; empty for a stream of the other kind.
    boost::intrusive_ptr<Conf::IFormatCodecVideo> GetVideoCodec() const;
    boost::intrusive_ptr<Conf::IFormatCodecAudio> GetAudioCodec() const;
    Conf::FrameInfo GetFrameInfo() const;
    Conf::SampleInfo GetSampleInfo() const;

    friend bool operator==(const ModelStreamInfo& a, const ModelStreamInfo& b)
    {
        return a.kind == b.kind && a.streamId == b.streamId && a.codecId == b.codecId && a.language == b.language
            && a.title == b.title && a.bitrate == b.bitrate && a.duration == b.duration && a.width == b.width
            && a.height == b.height && a.frameRateNum == b.frameRateNum && a.frameRateDen == b.frameRateDen
            && a.parNum == b.parNum && a.parDen == b.parDen && a.rotation == b.rotation
            && a.pixelFormat == b.pixelFormat && a.attachedPicture == b.attachedPicture && a.sampleRate == b.sampleRate
            && a.channels == b.channels && a.channelLayout == b.channelLayout && a.sampleFormat == b.sampleFormat;
    }
};

} // namespace Zelmar
