/*
 * Works out which libavcodec codecs to try for a stream, and in what order. The public overloads
 * without a factory argument take the factory and policy from the core manager and pass them to
 * the others, which look up the requested codec and hand over to one shared selection for both
 * directions. The resulting list is not empty, as a lack of candidates is thrown as an
 * EngineFailure; FirstThatOpens then picks from it.
 */
#include "media/Engine/CodecChoice.h"

#include "media/Engine/EngineFailure.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingApi/IPolicyEx.h"
#include "media/ProcessingCore/CoreManager.h"
#include "media/ProcessingCore/ICodecFactory.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <glog/logging.h>

#include <algorithm>

namespace Zelmar {
namespace Proc {

namespace {

// The implementations in the order to try them: the policy's list when it has one for the codec,
// else hardware first, FFmpeg last.
std::vector<std::string> Ordered(std::vector<std::string> implementations, const std::vector<std::string>& preferred)
{
    std::vector<std::string> ordered;
    for (const std::string& name : preferred) {
        // Preferred names that are not available, or that were already added, are dropped, so the
        // policy can reorder the implementations but not add any.
        if (std::find(implementations.begin(), implementations.end(), name) != implementations.end()
            && std::find(ordered.begin(), ordered.end(), name) == ordered.end()) {
            ordered.push_back(name);
        }
    }
    // Stable, so the factory's order is kept within each group. Given FFMPEG, A, B and a
    // preference for B, the result is B, A, FFMPEG.
    std::stable_partition(implementations.begin(), implementations.end(),
        [](const std::string& name) { return name != ImplNames::FFMPEG; });
    for (const std::string& name : implementations) {
        if (std::find(ordered.begin(), ordered.end(), name) == ordered.end()) {
            ordered.push_back(name);
        }
    }
    return ordered;
}

using Finder = const AVCodec* (*)(const char*);

// The pipeline hands encoders frames in memory; an encoder that takes only frames on its device
// (VA-API) would need them uploaded first, which the pipeline does not do, so it never opens.
bool TakesDeviceFramesOnly(const AVCodec* encoder)
{
    // An encoder without a list of pixel formats, such as an audio encoder, says nothing about
    // device frames and is kept.
    if (!encoder->pix_fmts || encoder->pix_fmts[0] == AV_PIX_FMT_NONE) {
        return false;
    }
    for (const AVPixelFormat* format = encoder->pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(*format);
        // One format in ordinary memory is enough to make the encoder usable; a format without a
        // descriptor does not count as one.
        if (descriptor && !(descriptor->flags & AV_PIX_FMT_FLAG_HWACCEL)) {
            return false;
        }
    }
    return true;
}

// Collects the candidates implementation by implementation, leaving out those the policy disables.
// The policy may be null, which disables nothing and leaves the default order. The preferred codec
// leads only within its own implementation; it does not move that implementation forward.
std::vector<CodecChoice::Candidate> Choose(bool encoder, const std::string& codecId, const AVCodec* preferred,
    const ICodecFactory& factory, const IPolicyEx* policy)
{
    const std::vector<std::string> implementations
        = encoder ? factory.GetEncoderImplementations(codecId) : factory.GetDecoderImplementations(codecId);
    const Finder find = encoder ? avcodec_find_encoder_by_name : avcodec_find_decoder_by_name;
    std::vector<CodecChoice::Candidate> candidates;
    const std::vector<std::string> order
        = Ordered(implementations, policy ? policy->GetImplementations(codecId) : std::vector<std::string>());
    for (const std::string& implName : order) {
        if (policy && policy->IsImplementationDisabled(codecId, implName)) {
            continue;
        }
        std::vector<const AVCodec*> codecs;
        for (const std::string& name :
            encoder ? factory.GetEncoderNames(codecId, implName) : factory.GetDecoderNames(codecId, implName)) {
            const AVCodec* codec = find(name.c_str());
            // Names this build of libavcodec does not know are passed over. The device-frames test
            // applies to encoders only.
            if (codec && !(encoder && TakesDeviceFramesOnly(codec))) {
                codecs.push_back(codec);
            }
        }
        // For decoders preferred can be null; the list holds no null entries, so nothing matches
        // and its order stays as it is.
        const auto requested = std::find(codecs.begin(), codecs.end(), preferred);
        if (requested != codecs.end()) {
            if (encoder) {
                // The preset's own encoder carries options that only it understands; the others
                // of its implementation stand in only when it is black-listed.
                codecs = { preferred };
            } else {
                // Moves the preferred decoder to the front and keeps the order of the rest: a, b,
                // p, c becomes p, a, b, c.
                std::rotate(codecs.begin(), requested, requested + 1);
            }
        }
        for (const AVCodec* codec : codecs) {
            // A codec listed under several implementations keeps its first place and the name it
            // was found under there.
            const bool known = std::any_of(candidates.begin(), candidates.end(),
                [&](const CodecChoice::Candidate& candidate) { return candidate.codec == codec; });
            if (!known) {
                candidates.push_back({ codec, implName, implName != ImplNames::FFMPEG });
            }
        }
    }
    if (candidates.empty()) {
        // No implementation at all is reported as a missing codec. If there were some but the loop
        // kept none, the other error codes are used.
        if (implementations.empty()) {
            throw EngineFailure(encoder ? ENCODER_NOT_EXISTS : DECODER_NOT_EXISTS,
                std::string(encoder ? "No encoder" : "No decoder") + " of " + codecId + " is available", codecId);
        }
        throw EngineFailure(encoder ? ALL_ENCODERS_DISABLED : ALL_DECODERS_DISABLED,
            std::string(encoder ? "Every encoder" : "Every decoder") + " of " + codecId + " is disabled", codecId);
    }
    return candidates;
}

} // namespace

std::vector<CodecChoice::Candidate> CodecChoice::Encoders(const std::string& requested, AVMediaType type)
{
    const Core::CoreManager& core = Core::CoreManager::Instance();
    // The raw pointers are used only within this one expression, so smart pointers returned by
    // value would still be alive during the call.
    return Encoders(requested, type, core.GetCodecFactory().get(), core.GetEncoderPolicy().get());
}

std::vector<CodecChoice::Candidate> CodecChoice::Encoders(
    const std::string& requested, AVMediaType type, const ICodecFactory* factory, const IPolicyEx* policy)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(requested.c_str());
    // An encoder of another media type is treated as not existing, for example an audio encoder
    // requested for video.
    if (!encoder || encoder->type != type) {
        // Encoders named after their codec ("ac3", "flac") still tell which codec is missing.
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(requested.c_str());
        throw EngineFailure(ENCODER_NOT_EXISTS, "The encoder " + requested + " does not exist",
            descriptor && descriptor->type == type ? descriptor->name : std::string());
    }
    // Without a factory the requested encoder is the only candidate, and the policy is not
    // consulted.
    if (!factory) {
        return { { encoder, ImplNames::FFMPEG, false } };
    }
    // The factory and policy are asked by codec rather than by encoder name: a request for
    // "libx264" is looked up as "h264", which brings in that codec's other encoders as fallbacks.
    return Choose(true, avcodec_get_name(encoder->id), encoder, *factory, policy);
}

std::vector<CodecChoice::Candidate> CodecChoice::Decoders(AVCodecID codec)
{
    const Core::CoreManager& core = Core::CoreManager::Instance();
    return Decoders(codec, core.GetCodecFactory().get(), core.GetDecoderPolicy().get());
}

std::vector<CodecChoice::Candidate> CodecChoice::Decoders(
    AVCodecID codec, const ICodecFactory* factory, const IPolicyEx* policy)
{
    const AVCodec* decoder = avcodec_find_decoder(codec);
    const std::string codecId = avcodec_get_name(codec);
    // A missing default decoder is an error only here; with a factory, the decoders it names may
    // still serve.
    if (!factory) {
        if (!decoder) {
            throw EngineFailure(DECODER_NOT_EXISTS, "No decoder for " + codecId, codecId);
        }
        return { { decoder, ImplNames::FFMPEG, false } };
    }
    return Choose(false, codecId, decoder, *factory, policy);
}

CodecChoice::Candidate CodecChoice::FirstThatOpens(
    const std::vector<Candidate>& candidates, const std::function<bool(const AVCodec*)>& opens)
{
    if (candidates.empty()) {
        throw EngineFailure(INTERNAL_ERROR, "No codec to choose from");
    }
    // Stops before the last candidate, which is returned untested, so its failure to open shows
    // only when the caller opens it. With a single candidate, opens is not called at all.
    for (size_t i = 0; i + 1 < candidates.size(); ++i) {
        if (opens(candidates[i].codec)) {
            return candidates[i];
        }
        LOG(WARNING) << "The " << candidates[i].implName << " codec " << candidates[i].codec->name
                     << " does not open; falling back to " << candidates[i + 1].codec->name;
    }
    return candidates.back();
}

} // namespace Proc
} // namespace Zelmar
