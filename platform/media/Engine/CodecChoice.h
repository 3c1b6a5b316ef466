#pragma once

#include "media/Engine/LibavPointers.h"

#include <functional>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

class ICodecFactory;
class IPolicyEx;

// Which libavcodec codecs may decode or encode a stream, in the order to try them. The processing
// core decides: its codec factory knows what exists here (hardware only where the probe found it
// working, black-listed codecs left out) and its decoder and encoder policies carry the user's
// choices. A hardware implementation comes before FFmpeg's own codecs unless the policy's list for
// the codec orders them otherwise; an implementation the policy disables for the codec is never
// used. Without an initialised core, FFmpeg's codecs are used as libavcodec offers them.
class CodecChoice {
public:
    struct Candidate {
        const AVCodec* codec = nullptr;
        std::string implName;
        bool hardware = false;
    };

    // Candidates for the codec of the requested encoder ("libx264" stands for h264). The requested
    // encoder comes first among those of its implementation; another encoder is used only when the
    // requested one may not be. Throws EngineFailure: ENCODER_NOT_EXISTS when libavcodec has no
    // such encoder of that media type or the factory offers no encoder of its codec,
    // ALL_ENCODERS_DISABLED, with the codec id, when the policy disables every one that exists.
    static std::vector<Candidate> Encoders(const std::string& requested, AVMediaType type);
    // The same over a given factory and policy; a null factory means no core.
    static std::vector<Candidate> Encoders(
        const std::string& requested, AVMediaType type, const ICodecFactory* factory, const IPolicyEx* policy);

    // Candidates for decoding the codec; libavcodec's preferred decoder comes first among FFmpeg's.
    // Throws EngineFailure: DECODER_NOT_EXISTS, or ALL_DECODERS_DISABLED with the codec id.
    static std::vector<Candidate> Decoders(AVCodecID codec);
    static std::vector<Candidate> Decoders(AVCodecID codec, const ICodecFactory* factory, const IPolicyEx* policy);

    // The first candidate that opens. Every one but the last is tried, and each that does not open
    // is logged; the last is taken untried, so that opening it for real reports why it fails.
    static Candidate FirstThatOpens(
        const std::vector<Candidate>& candidates, const std::function<bool(const AVCodec*)>& opens);
};

} // namespace Proc
} // namespace Zelmar
