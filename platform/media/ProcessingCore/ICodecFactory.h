#pragma once

#include "base/RefCount/IRefCountable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace Proc {

// What the core can decode and encode, by codec id ("h264", "hevc", "vorbis": libavcodec's codec
// names) and implementation (the ImplNames values: the software codecs of FFmpeg and the
// hardware families). Hardware implementations appear only once the hardware probe found them
// working.
class ICodecFactory : public IRefCountable {
public:
    enum MediaType : int { ANY_MEDIA = 0, VIDEO = 1, AUDIO = 2, SUBTITLE = 3 };

    struct ImplementationFilter {
        int mediaType = ANY_MEDIA;
        // False also lists implementations libavcodec was built with that do not work here.
        bool workingOnly = true;
    };

    // The capability arguments are AV_CODEC_CAP_* bits a codec must all have; 0 asks for none.
    virtual std::vector<std::string> GetDecoderImplementations(
        const ImplementationFilter& filter, const std::int64_t& capabilities) const = 0;
    virtual std::vector<std::string> GetEncoderImplementations(
        const ImplementationFilter& filter, const std::int64_t& capabilities) const = 0;

    // Codec ids that an implementation decodes or encodes.
    virtual std::vector<std::string> GetDecoders(
        const std::string& implName, const std::int64_t& capabilities) const = 0;
    virtual std::vector<std::string> GetEncoders(
        const std::string& implName, const std::int64_t& capabilities) const = 0;

    // Implementations that decode or encode one codec; empty when none does.
    virtual std::vector<std::string> GetDecoderImplementations(const std::string& codecId) const = 0;
    virtual std::vector<std::string> GetEncoderImplementations(const std::string& codecId) const = 0;

    // libavcodec's names of the working codecs ("libx264", "h264_nvenc") of one implementation for
    // one codec id, in libavcodec's order; what the engine opens.
    virtual std::vector<std::string> GetDecoderNames(const std::string& codecId, const std::string& implName) const = 0;
    virtual std::vector<std::string> GetEncoderNames(const std::string& codecId, const std::string& implName) const = 0;
};

} // namespace Proc
} // namespace Zelmar
