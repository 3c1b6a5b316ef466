/*
 * Defines the audio keys and codec ids, creates audio codec objects and reads the audio settings.
 * Create puts a codec node into a new object, and the readers then fetch single settings from it
 * through the base class helpers. GetSampleInfo bundles three of these reads into one value.
 */
#include "media/FormatConfig/IFormatCodecAudio.h"

namespace Zelmar {
namespace Conf {

const std::string IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO = "$$FORMAT_CODEC_AUDIO$$";
const std::string IFormatCodecAudio::TAG_SAMPLE_RATE = "sampleRate";
const std::string IFormatCodecAudio::TAG_SAMPLE_FORMAT = "sampleFormat";
const std::string IFormatCodecAudio::TAG_LAYOUT = "channelLayout";

// These ids follow FFmpeg's codec names, and each WMA variant has its own, so a test for one does
// not cover the others.
const std::string IFormatCodecAudio::CODEC_ID_AAC = "aac";
const std::string IFormatCodecAudio::CODEC_ID_AC3 = "ac3";
const std::string IFormatCodecAudio::CODEC_ID_ALAC = "alac";
const std::string IFormatCodecAudio::CODEC_ID_AMR_NB = "amr_nb";
const std::string IFormatCodecAudio::CODEC_ID_FLAC = "flac";
const std::string IFormatCodecAudio::CODEC_ID_MP2 = "mp2";
const std::string IFormatCodecAudio::CODEC_ID_MP3 = "mp3";
const std::string IFormatCodecAudio::CODEC_ID_OPUS = "opus";
const std::string IFormatCodecAudio::CODEC_ID_PCM_S16LE = "pcm_s16le";
const std::string IFormatCodecAudio::CODEC_ID_PCM_S16BE = "pcm_s16be";
const std::string IFormatCodecAudio::CODEC_ID_VORBIS = "vorbis";
const std::string IFormatCodecAudio::CODEC_ID_WMAV1 = "wmav1";
const std::string IFormatCodecAudio::CODEC_ID_WMAV2 = "wmav2";
const std::string IFormatCodecAudio::CODEC_ID_WMAPRO = "wmapro";
const std::string IFormatCodecAudio::CODEC_ID_WMALOSSLESS = "wmalossless";
const std::string IFormatCodecAudio::CODEC_ID_WMAVOICE = "wmavoice";

boost::intrusive_ptr<IFormatCodecAudio> IFormatCodecAudio::Create()
{
    // The new object starts with a count of zero, and the intrusive_ptr takes the first reference,
    // so it is deleted when the last pointer goes.
    return boost::intrusive_ptr<IFormatCodecAudio>(new IFormatCodecAudio());
}

boost::intrusive_ptr<IFormatCodecAudio> IFormatCodecAudio::Create(const Core::Property& codecNode)
{
    // The object starts with a default node, which SetProperty replaces as a whole.
    auto codec = Create();
    codec->SetProperty(codecNode);
    return codec;
}

int64_t IFormatCodecAudio::GetSampleRate() const
{
    return IntegerOr(TAG_SAMPLE_RATE, 0);
}

std::string IFormatCodecAudio::GetSampleFormat() const
{
    return StringOr(TAG_SAMPLE_FORMAT, std::string());
}

std::string IFormatCodecAudio::GetChannelLayout() const
{
    return StringOr(TAG_LAYOUT, std::string());
}

SampleInfo IFormatCodecAudio::GetSampleInfo() const
{
    // Format and layout are both strings, so swapping them here would still compile; the order has
    // to match what SampleInfo expects.
    return SampleInfo { GetSampleFormat(), GetSampleRate(), GetChannelLayout() };
}

} // namespace Conf
} // namespace Zelmar
