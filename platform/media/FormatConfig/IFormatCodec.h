#pragma once

#include "media/FormatConfig/PropertyTree.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <cstdint>
#include <string>

namespace Zelmar {
namespace Conf {

// The settings of one encoded stream, kept as a codec node of a property tree. Readers give the
// neutral value (0, false, empty) for a setting the node does not have.
class IFormatCodec : public boost::intrusive_ref_counter<IFormatCodec, boost::thread_safe_counter> {
public:
    static const std::string TAG_CODEC_ID;
    static const std::string CODEC_ID_AUTO;
    // FFmpeg's name of the encoder that writes the stream, such as "libx264".
    static const std::string TAG_ENCODER;
    static const std::string TAG_CODEC_OPTIONS_ENCODE;
    static const std::string TAG_BITRATE;
    static const std::string TAG_BITRATE_MODE;
    static const std::string TAG_BITRATE_MODE_CBR;
    static const std::string TAG_BITRATE_MODE_VBR;
    static const std::string TAG_BITRATE_MODE_CBR_AUTO;
    static const std::string TAG_QUALITY;
    static const std::string TAG_GLOBAL_HEADER;
    static const std::string TAG_STREAM_METADATA;

    virtual ~IFormatCodec() = default;

    void SetProperty(const Core::Property& codecNode) { m_property = codecNode; }
    const Core::Property& GetProperty() const { return m_property; }

    // TAG_CODEC_ID, or CODEC_ID_AUTO when the node has none.
    std::string GetCodecID() const;
    std::string GetEncoderName() const;
    bool GetGlobalHeaderFlag() const;
    // Bits per second.
    int64_t GetBitrate() const;
    std::string GetBitrateMode() const;

protected:
    IFormatCodec() = default;

    std::string StringOr(const std::string& key, const std::string& fallback) const;
    int64_t IntegerOr(const std::string& key, int64_t fallback) const;

    Core::Property m_property;
};

} // namespace Conf
} // namespace Zelmar
