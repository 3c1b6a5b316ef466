#include "Statistics/CustomPresetSettingsFiller.h"

#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "Statistics/PropertyText.h"

#include <utility>

namespace Zelmar {
namespace Tracking {
namespace Fillers {

namespace {

using Core::Property;

// Edited has the key and stored lacks it or holds another value.
bool Changed(const Property& edited, const Property& stored, const std::string& key)
{
    if (!edited.ChildExists(key)) {
        return false;
    }
    return !stored.ChildExists(key) || edited.Child(key) != stored.Child(key);
}

std::string Integer(const Property& node, const std::string& key)
{
    return std::to_string(Ostrel::PropertyInteger(node.Child(key)));
}

} // namespace

CustomPresetSettingsFiller::CustomPresetSettingsFiller(Conf::IPresetPtr edited, Conf::IPresetPtr stored)
    : m_edited(std::move(edited))
    , m_stored(std::move(stored))
{
}

void CustomPresetSettingsFiller::appendParams(std::map<std::string, std::string>& params)
{
    if (!m_edited || !m_stored) {
        return;
    }
    using Conf::IFormatCodec;
    using Conf::IFormatCodecVideo;
    using Conf::IPreset;
    params["PRESET_ID"] = m_stored->GetId();
    for (std::size_t i = 0; i < m_edited->GetStreamCount(); ++i) {
        const Property& edited = m_edited->GetStreamProperty(i);
        const Property stored = i < m_stored->GetStreamCount() ? m_stored->GetStreamProperty(i) : Property();
        const std::string type = m_edited->GetStreamTypeName(i);
        if (type == IPreset::STREAM_TYPE_VIDEO) {
            const std::string& key = IPreset::KEY_FILTER_VIDEO_CODEC;
            if (!edited.ChildExists(key) || !stored.ChildExists(key) || edited.Child(key) == stored.Child(key)) {
                continue;
            }
            const Property& e = edited.Child(key);
            const Property& s = stored.Child(key);
            // The frame size lives in the codec node here.
            if (Changed(e, s, IFormatCodecVideo::TAG_WIDTH)) {
                params["WIDTH"] = Integer(e, IFormatCodecVideo::TAG_WIDTH);
            }
            if (Changed(e, s, IFormatCodecVideo::TAG_HEIGHT)) {
                params["HEIGHT"] = Integer(e, IFormatCodecVideo::TAG_HEIGHT);
            }
            if (Changed(e, s, IFormatCodec::TAG_CODEC_ID)) {
                params["VIDEOCODEC_ID"] = Ostrel::PropertyText(e.Child(IFormatCodec::TAG_CODEC_ID));
            }
            if (Changed(e, s, IFormatCodec::TAG_BITRATE)) {
                params["VIDEO_BITRATE"] = Integer(e, IFormatCodec::TAG_BITRATE);
            }
            if (e.ChildExists(IFormatCodecVideo::TAG_MULTIPASS_ENCODING)) {
                params["ENCODING_TYPE"] = Ostrel::PropertyText(e.Child(IFormatCodecVideo::TAG_MULTIPASS_ENCODING));
            }
        } else if (type == IPreset::STREAM_TYPE_AUDIO) {
            const std::string& key = IPreset::KEY_FILTER_AUDIO_CODEC;
            if (!edited.ChildExists(key) || !stored.ChildExists(key) || edited.Child(key) == stored.Child(key)) {
                continue;
            }
            const Property& e = edited.Child(key);
            const Property& s = stored.Child(key);
            if (Changed(e, s, IFormatCodec::TAG_CODEC_ID)) {
                params["AUDIOCODEC_ID"] = Ostrel::PropertyText(e.Child(IFormatCodec::TAG_CODEC_ID));
            }
            if (Changed(e, s, IFormatCodec::TAG_BITRATE)) {
                params["AUDIO_BITRATE"] = Integer(e, IFormatCodec::TAG_BITRATE);
            }
        }
    }
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
