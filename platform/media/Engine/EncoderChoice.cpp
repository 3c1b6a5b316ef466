/*
 * Fits stream settings to what an encoder says it supports. Each method starts from the source's
 * value or the wanted one and looks for the closest entry in the matching list of the `AVCodec`; a
 * missing list counts as no restriction. The methods keep no state and do not depend on each
 * other.
 */
#include "media/Engine/EncoderChoice.h"

#include "media/Engine/EngineFailure.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cstdlib>

namespace Zelmar {
namespace Proc {

AVPixelFormat EncoderChoice::PixelFormat(const AVCodec* encoder, AVPixelFormat source, const std::string& requested)
{
    if (!requested.empty()) {
        // A requested name is only resolved here, not matched against the encoder's list, so it
        // wins even over a format the encoder lists.
        const AVPixelFormat format = av_get_pix_fmt(requested.c_str());
        if (format == AV_PIX_FMT_NONE) {
            throw EngineFailure(INVALID_FRAME_PARAMETERS, "Unknown pixel format " + requested);
        }
        return format;
    }
    if (!encoder->pix_fmts) {
        return source;
    }
    return avcodec_find_best_pix_fmt_of_list(encoder->pix_fmts, source, 0, nullptr);
}

AVSampleFormat EncoderChoice::SampleFormat(const AVCodec* encoder, AVSampleFormat source)
{
    if (!encoder->sample_fmts) {
        return source;
    }
    for (const AVSampleFormat* format = encoder->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == source) {
            return source;
        }
    }
    // Same sample type with the other layout (planar or packed) loses nothing.
    for (const AVSampleFormat* format = encoder->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (av_get_packed_sample_fmt(*format) == av_get_packed_sample_fmt(source)) {
            return *format;
        }
    }
    // No entry shares the sample type, so the encoder's first format is taken and the samples must
    // be converted.
    return encoder->sample_fmts[0];
}

int EncoderChoice::SampleRate(const AVCodec* encoder, int wanted)
{
    if (!encoder->supported_samplerates) {
        return wanted;
    }
    // The list ends with 0. For 44100 wanted from 48000 and 32000, the distances are 3900 and
    // 12100, so 48000 wins; on a tie the earlier entry stays.
    int best = encoder->supported_samplerates[0];
    for (const int* rate = encoder->supported_samplerates; *rate; ++rate) {
        if (std::abs(*rate - wanted) < std::abs(best - wanted)) {
            best = *rate;
        }
    }
    return best;
}

int EncoderChoice::Channels(const AVCodec* encoder, int wanted)
{
    if (!encoder->ch_layouts) {
        return wanted;
    }
    // Prefers the largest count below the wanted one: 6 wanted from {1, 2} gives 2. When every
    // entry is larger, the first one is used.
    int best = 0;
    for (const AVChannelLayout* layout = encoder->ch_layouts; layout->nb_channels; ++layout) {
        if (layout->nb_channels == wanted) {
            return wanted;
        }
        if (layout->nb_channels < wanted && layout->nb_channels > best) {
            best = layout->nb_channels;
        }
    }
    return best > 0 ? best : encoder->ch_layouts[0].nb_channels;
}

AVRational EncoderChoice::FrameRate(const AVCodec* encoder, AVRational wanted)
{
    // An unknown rate counts as 25 frames per second.
    if (wanted.num <= 0 || wanted.den <= 0) {
        wanted = AVRational { 25, 1 };
    }
    if (!encoder->supported_framerates) {
        return wanted;
    }
    return encoder->supported_framerates[av_find_nearest_q_idx(wanted, encoder->supported_framerates)];
}

} // namespace Proc
} // namespace Zelmar
