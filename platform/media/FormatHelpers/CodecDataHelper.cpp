/*
 * Describes what a codec's encoder accepts and moves a parameter set to the nearest accepted
 * values. Create finds the encoder in libavcodec and records its bitrate steps, sample rates and
 * sample formats as constraints under the codec tags. Correct later works from the same encoder
 * and bitrate list, so both agree on what is allowed. It settles the sample rate before the
 * bitrate, because MaximumBitrate depends on the rate.
 */
#include "media/FormatHelpers/CodecDataHelper.h"

#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IPreset.h"
#include "media/FormatConfig/ValueListConstraint.h"

#include "base/Exception/Exception.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace Zelmar {
namespace Conf {

namespace {

// FFmpeg publishes no bitrate lists; these are the steps the usual encoders are set to.
const std::map<std::string, std::vector<int64_t>>& BitrateTable()
{
    // Keyed by codec id, in bits per second. Each list must stay in ascending order: Correct takes
    // the front as the lowest step and settles ties downwards. A codec without an entry gets no
    // bitrate constraint, and its bitrate is left alone.
    static const std::map<std::string, std::vector<int64_t>> table = {
        { "mp3",
            { 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000,
                320000 } },
        { "mp2",
            { 32000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000,
                384000 } },
        { "aac",
            { 32000, 48000, 64000, 96000, 128000, 160000, 192000, 224000, 256000, 320000, 384000, 448000, 512000 } },
        { "ac3",
            { 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000,
                384000, 448000, 512000, 576000, 640000 } },
        { "opus", { 32000, 48000, 64000, 96000, 128000, 160000, 192000, 256000, 320000, 384000, 448000, 510000 } },
        { "vorbis", { 64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000, 500000 } },
        { "wmav1", { 32000, 48000, 64000, 96000, 128000, 160000, 192000 } },
        { "wmav2", { 32000, 48000, 64000, 96000, 128000, 160000, 192000 } },
    };
    return table;
}

// An absent child reads as empty text, but a child that holds another type still makes GetString
// throw.
std::string Text(const Core::Property& node, const std::string& key)
{
    return node.ChildExists(key) ? node.Child(key).GetString() : std::string();
}

} // namespace

// Both checks come before the helper is built, so an existing helper has a non-null m_encoder,
// which Correct dereferences without testing. The encoder belongs to libavcodec and is not freed
// here.
boost::intrusive_ptr<CodecDataHelper> CodecDataHelper::Create(const std::string& filterKey, const std::string& codecId)
{
    const bool audio = filterKey == IPreset::KEY_FILTER_AUDIO_CODEC;
    if (!audio && filterKey != IPreset::KEY_FILTER_VIDEO_CODEC) {
        throw AddCallStack<std::invalid_argument>("No codec data for the key \"" + filterKey + "\"");
    }
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
    // The id is looked up as a codec name such as "h264", not as an encoder name, and libavcodec
    // then picks its default encoder for that codec.
    const AVCodec* encoder = descriptor ? avcodec_find_encoder(descriptor->id) : nullptr;
    if (!encoder || encoder->type != (audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO)) {
        throw AddCallStack<std::invalid_argument>("No encoder for the codec \"" + codecId + "\"");
    }
    boost::intrusive_ptr<CodecDataHelper> helper(new CodecDataHelper());
    helper->m_codecId = codecId;
    helper->m_encoder = encoder;
    const auto bitrates = BitrateTable().find(codecId);
    if (bitrates != BitrateTable().end()) {
        helper->m_bitrates = bitrates->second;
        helper->m_constraints.emplace(IFormatCodec::TAG_BITRATE, ValueListConstraint::FromIntegers(bitrates->second));
    }
    // A null list means the encoder states no restriction, so no constraint is added. The rate
    // list ends with 0, the format list below with AV_SAMPLE_FMT_NONE.
    if (encoder->supported_samplerates) {
        std::vector<int64_t> rates;
        for (const int* rate = encoder->supported_samplerates; *rate; ++rate) {
            rates.push_back(*rate);
        }
        helper->m_constraints.emplace(IFormatCodecAudio::TAG_SAMPLE_RATE, ValueListConstraint::FromIntegers(rates));
    }
    if (encoder->sample_fmts) {
        std::vector<std::string> formats;
        for (const AVSampleFormat* format = encoder->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
            formats.push_back(av_get_sample_fmt_name(*format));
        }
        helper->m_constraints.emplace(IFormatCodecAudio::TAG_SAMPLE_FORMAT, ValueListConstraint::FromNames(formats));
    }
    return helper;
}

// A sample rate of 0 means unknown and switches off the mp3 and aac limits. The opus limit depends
// on the channels alone.
int64_t CodecDataHelper::MaximumBitrate(int64_t sampleRate, int channels) const
{
    if (m_codecId == "mp3" && sampleRate > 0 && sampleRate < 32000) {
        return 160000; // MPEG-2 layer III
    }
    if (m_codecId == "aac" && sampleRate > 0) {
        // 6144 bits for 1024 samples is 6 bits per sample. At 44100 Hz mono that gives 264600, so
        // 256000 is the highest aac step left; at 48000 Hz stereo it gives 576000, above the whole
        // list.
        return 6 * sampleRate * std::max(channels, 1); // 6144 bits per channel and 1024-sample frame
    }
    if (m_codecId == "opus") {
        return 256000 * std::max(channels, 1);
    }
    return 0;
}

// Changes only parameters that are present and adds none. A sample rate or bitrate that is not
// stored as an integer makes GetInt64 throw.
void CodecDataHelper::Correct(Core::Property& parameters) const
{
    int64_t sampleRate = 0;
    if (parameters.ChildExists(IFormatCodecAudio::TAG_SAMPLE_RATE)) {
        sampleRate = parameters.Child(IFormatCodecAudio::TAG_SAMPLE_RATE).GetInt64();
        if (m_encoder->supported_samplerates) {
            int64_t best = m_encoder->supported_samplerates[0];
            for (const int* rate = m_encoder->supported_samplerates; *rate; ++rate) {
                // The strict comparison keeps the earlier entry of the encoder's list when two
                // rates are equally near.
                if (std::llabs(*rate - sampleRate) < std::llabs(best - sampleRate)) {
                    best = *rate;
                }
            }
            sampleRate = best;
            parameters.SetChild(IFormatCodecAudio::TAG_SAMPLE_RATE, sampleRate);
        }
    }
    const std::string sampleFormat = Text(parameters, IFormatCodecAudio::TAG_SAMPLE_FORMAT);
    if (!sampleFormat.empty() && m_encoder->sample_fmts) {
        // An unknown name gives AV_SAMPLE_FMT_NONE, which the loop never compares because it stops
        // there. Such a name is therefore replaced by the encoder's first format, like a known but
        // unsupported one.
        const AVSampleFormat wanted = av_get_sample_fmt(sampleFormat.c_str());
        bool supported = false;
        for (const AVSampleFormat* format = m_encoder->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
            supported = supported || *format == wanted;
        }
        if (!supported) {
            parameters.SetChild(
                IFormatCodecAudio::TAG_SAMPLE_FORMAT, std::string(av_get_sample_fmt_name(m_encoder->sample_fmts[0])));
        }
    }
    if (!parameters.ChildExists(IFormatCodec::TAG_BITRATE) || m_bitrates.empty()) {
        return;
    }
    // Stereo is assumed when the layout is absent or cannot be parsed.
    int channels = 2;
    const std::string layout = Text(parameters, IFormatCodecAudio::TAG_LAYOUT);
    AVChannelLayout channelLayout {};
    if (!layout.empty() && av_channel_layout_from_string(&channelLayout, layout.c_str()) == 0) {
        channels = channelLayout.nb_channels;
    }
    av_channel_layout_uninit(&channelLayout);

    // Uses the corrected rate. For mp3 at 22050 Hz the limit is 160000, so a wanted 192000 ends up
    // as 160000.
    const int64_t maximum = MaximumBitrate(sampleRate, channels);
    std::vector<int64_t> allowed;
    for (const int64_t bitrate : m_bitrates) {
        if (maximum == 0 || bitrate <= maximum) {
            allowed.push_back(bitrate);
        }
    }
    // If even the lowest step exceeds the limit, that step is kept, so front() below has an
    // element to return.
    if (allowed.empty()) {
        allowed.push_back(m_bitrates.front());
    }
    const int64_t wanted = parameters.Child(IFormatCodec::TAG_BITRATE).GetInt64();
    int64_t best = allowed.front();
    for (const int64_t bitrate : allowed) {
        // A tie goes to the lower step: for mp3 a wanted 72000 lies 8000 from both 64000 and
        // 80000, and 64000 stays.
        if (std::llabs(bitrate - wanted) < std::llabs(best - wanted)) {
            best = bitrate;
        }
    }
    parameters.SetChild(IFormatCodec::TAG_BITRATE, best);
}

} // namespace Conf
} // namespace Zelmar
