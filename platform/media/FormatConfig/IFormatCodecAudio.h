/*
 * Adds the audio keys, codec ids and typed readers to the codec node that IFormatCodec holds.
 * Objects are made through Create and shared by intrusive pointer, and they keep no audio state
 * besides that node.
 */
#pragma once

#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/SampleInfo.h"

namespace Zelmar {
namespace Conf {

class IFormatCodecAudio : public IFormatCodec {
public:
    static const std::string TAG_FORMAT_CODEC_AUDIO;
    static const std::string TAG_SAMPLE_RATE;
    static const std::string TAG_SAMPLE_FORMAT;
    static const std::string TAG_LAYOUT;

    static const std::string CODEC_ID_AAC;
    static const std::string CODEC_ID_AC3;
    static const std::string CODEC_ID_ALAC;
    static const std::string CODEC_ID_AMR_NB;
    static const std::string CODEC_ID_FLAC;
    static const std::string CODEC_ID_MP2;
    static const std::string CODEC_ID_MP3;
    static const std::string CODEC_ID_OPUS;
    static const std::string CODEC_ID_PCM_S16LE;
    static const std::string CODEC_ID_PCM_S16BE;
    static const std::string CODEC_ID_VORBIS;
    static const std::string CODEC_ID_WMAV1;
    static const std::string CODEC_ID_WMAV2;
    static const std::string CODEC_ID_WMAPRO;
    static const std::string CODEC_ID_WMALOSSLESS;
    static const std::string CODEC_ID_WMAVOICE;

    static boost::intrusive_ptr<IFormatCodecAudio> Create();
    // Same as Create() followed by SetProperty(codecNode).
    static boost::intrusive_ptr<IFormatCodecAudio> Create(const Core::Property& codecNode);

    // 0 when the node has no sample rate; the two string readers below give an empty string in
    // that case.
    int64_t GetSampleRate() const;
    std::string GetSampleFormat() const;
    std::string GetChannelLayout() const;
    // Read afresh on each call, so the result does not follow later changes of the node.
    SampleInfo GetSampleInfo() const;

private:
    // Private, so that objects come from Create and are owned by a counted pointer from the start.
    IFormatCodecAudio() = default;
};

} // namespace Conf
} // namespace Zelmar
