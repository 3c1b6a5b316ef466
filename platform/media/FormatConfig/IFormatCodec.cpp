/*
 * Defines the keys and values of a codec node and the readers common to the codec classes. Each
 * reader looks in m_property at the time of the call, through StringOr or IntegerOr, so a later
 * SetProperty shows in the next read.
 */
#include "media/FormatConfig/IFormatCodec.h"

namespace Zelmar {
namespace Conf {

// These strings are built during static initialisation, so a static object in another source file
// must not rely on them in its own initialiser.
const std::string IFormatCodec::TAG_CODEC_ID = "codecId";
const std::string IFormatCodec::CODEC_ID_AUTO = "auto";
const std::string IFormatCodec::TAG_ENCODER = "encoder";
const std::string IFormatCodec::TAG_CODEC_OPTIONS_ENCODE = "encoderOptions";
const std::string IFormatCodec::TAG_BITRATE = "bitrate";
const std::string IFormatCodec::TAG_BITRATE_MODE = "bitrateMode";
const std::string IFormatCodec::TAG_BITRATE_MODE_CBR = "cbr";
const std::string IFormatCodec::TAG_BITRATE_MODE_VBR = "vbr";
const std::string IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO = "cbrAuto";
const std::string IFormatCodec::TAG_QUALITY = "quality";
const std::string IFormatCodec::TAG_GLOBAL_HEADER = "globalHeader";
const std::string IFormatCodec::TAG_STREAM_METADATA = "streamMetadata";

std::string IFormatCodec::GetCodecID() const
{
    return StringOr(TAG_CODEC_ID, CODEC_ID_AUTO);
}

std::string IFormatCodec::GetEncoderName() const
{
    return StringOr(TAG_ENCODER, std::string());
}

bool IFormatCodec::GetGlobalHeaderFlag() const
{
    // The existence test comes first, so Child is asked only for a key that is there.
    return m_property.ChildExists(TAG_GLOBAL_HEADER) && m_property.Child(TAG_GLOBAL_HEADER).GetBool();
}

int64_t IFormatCodec::GetBitrate() const
{
    return IntegerOr(TAG_BITRATE, 0);
}

std::string IFormatCodec::GetBitrateMode() const
{
    return StringOr(TAG_BITRATE_MODE, std::string());
}

std::string IFormatCodec::StringOr(const std::string& key, const std::string& fallback) const
{
    // The fallback stands in for a missing key only; a value that is present is returned as it is,
    // even when it is 0 or empty.
    return m_property.ChildExists(key) ? m_property.Child(key).GetString() : fallback;
}

int64_t IFormatCodec::IntegerOr(const std::string& key, int64_t fallback) const
{
    return m_property.ChildExists(key) ? m_property.Child(key).GetInt64() : fallback;
}

} // namespace Conf
} // namespace Zelmar
