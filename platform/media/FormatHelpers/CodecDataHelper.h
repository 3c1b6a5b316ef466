#pragma once

#include "media/FormatConfig/IDataHelper.h"

#include <string>
#include <vector>

struct AVCodec;

namespace Zelmar {
namespace Conf {

// What the encoder of a codec accepts: the usual bitrates of a lossy audio codec (TAG_BITRATE), the
// sample rates and sample formats the encoder takes, and the correction of a parameter set to them.
// Lossless codecs and video codecs have no bitrate list.
class CodecDataHelper : public IDataHelper {
public:
    // Throws std::invalid_argument when this libavcodec has no encoder of that kind for the codec.
    static boost::intrusive_ptr<CodecDataHelper> Create(const std::string& filterKey, const std::string& codecId);

    Constraints GetConstraints() const override { return m_constraints; }
    const Core::Property& GetProperties() const override { return m_properties; }
    void Correct(Core::Property& parameters) const override;

private:
    CodecDataHelper() = default;
    // The highest bitrate the codec takes with that many channels at that rate; 0 for no limit.
    int64_t MaximumBitrate(int64_t sampleRate, int channels) const;

    std::string m_codecId;
    const AVCodec* m_encoder = nullptr;
    std::vector<int64_t> m_bitrates;
    Constraints m_constraints;
    Core::Property m_properties;
};

} // namespace Conf
} // namespace Zelmar
