/*
 * Finds the codec nodes in a preset's property tree, reads bitrate settings from them, and builds
 * changed presets. The constructor looks up the nodes once; the getters then read through those
 * pointers, which lead into the preset's own tree, so m_preset has to keep the preset alive.
 * WithBitrate uses a temporary object of this class to learn which stream is the main one, then
 * edits a copy of the description and creates a new preset from it.
 */
#include "FileList/PresetCodecSettings.h"

#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/PresetModel/Preset.h"

#include <glog/logging.h>

#include <exception>

namespace Zelmar {

const std::string PresetCodecSettings::KEY_VBR_QUALITY = "vbrQuality";
const std::string PresetCodecSettings::KEY_MODIFIED = "modified";

namespace {

const Core::Property* FindChild(const Core::Property& node, const std::string& name)
{
    return node.ChildExists(name) ? &node.Child(name) : nullptr;
}

// Gives none for a null node, a missing key or a value that is not a number. A double is cut
// toward zero, so 23.9 reads as 23.
boost::optional<std::int64_t> IntegerOf(const Core::Property* node, const std::string& key)
{
    if (!node || !node->ChildExists(key)) {
        return boost::none;
    }
    const Core::Property& child = node->Child(key);
    if (child.GetValueType() == Core::Property::ValueType::Integer) {
        return child.GetInt64();
    }
    if (child.GetValueType() == Core::Property::ValueType::Double) {
        return std::int64_t(child.GetDouble());
    }
    return boost::none;
}

} // namespace

PresetCodecSettings::PresetCodecSettings(const Conf::IPresetPtr& preset)
    : m_preset(preset)
{
    // Without a preset the node pointers stay null, and the getters that read codec nodes answer
    // with empty values.
    if (!preset) {
        return;
    }
    try {
        for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
            const Core::Property& stream = preset->GetStreamProperty(i);
            // The test is on the codec node, not on the stream: a video stream without one leaves
            // m_video null and the search goes on to the next. The stream node can therefore be
            // set while m_video is null.
            if (preset->GetStreamKind(i) == Conf::IPreset::StreamKindVideo && !m_video) {
                m_videoStream = &stream;
                m_video = FindChild(stream, Conf::IPreset::KEY_FILTER_VIDEO_CODEC);
            } else if (preset->GetStreamKind(i) == Conf::IPreset::StreamKindAudio && !m_audio) {
                m_audio = FindChild(stream, Conf::IPreset::KEY_FILTER_AUDIO_CODEC);
            }
        }
    } catch (const std::exception&) {
        // A preset without a description (a stand-alone test preset) has no encoder settings.
        m_videoStream = m_video = m_audio = nullptr;
    }
}

std::string PresetCodecSettings::GetBitrateMode() const
{
    // An empty string stands for no main stream, no mode key and a mode that is not a string
    // alike.
    const Core::Property* node = MainNode();
    if (!node || !node->ChildExists(Conf::IFormatCodec::TAG_BITRATE_MODE)
        || !node->Child(Conf::IFormatCodec::TAG_BITRATE_MODE).IsString()) {
        return std::string();
    }
    return node->Child(Conf::IFormatCodec::TAG_BITRATE_MODE).GetString();
}

std::int64_t PresetCodecSettings::GetBitrate() const
{
    return IntegerOf(MainNode(), Conf::IFormatCodec::TAG_BITRATE).value_or(0);
}

boost::optional<std::int64_t> PresetCodecSettings::GetEncoderValue(const std::string& key) const
{
    // The video node decides as soon as it has the key: if its value is not a number the answer is
    // none, and the audio node is not asked.
    if (m_video && m_video->ChildExists(key)) {
        return IntegerOf(m_video, key);
    }
    return IntegerOf(m_audio, key);
}

boost::optional<int> PresetCodecSettings::GetVBRQuality() const
{
    // None tells an unset quality apart from a stored 0.
    const boost::optional<std::int64_t> quality = IntegerOf(MainNode(), KEY_VBR_QUALITY);
    if (!quality) {
        return boost::none;
    }
    return int(*quality);
}

bool PresetCodecSettings::IsEdited() const
{
    try {
        const Core::Property& node = m_preset->GetPresetProperty();
        return node.ChildExists(KEY_MODIFIED) && node.Child(KEY_MODIFIED).GetBool();
    } catch (const std::exception&) {
        return false;
    }
}

Conf::IPresetPtr PresetCodecSettings::WithBitrate(const Conf::IPresetPtr& preset, const std::string& mode,
    std::int64_t value, const boost::optional<std::int64_t>& vbrQuality)
{
    const PresetCodecSettings current(preset);
    // This also catches a null preset, which has no main node, before preset is dereferenced
    // below.
    if (!current.MainNode()) {
        return nullptr;
    }
    try {
        // A copy; streams refers into it, so the edits below leave the given preset as it was.
        Core::Property node = preset->GetPresetProperty();
        Core::Property& streams
            = node.Child(Conf::IFormatFile::TAG_CONTAINER).Child(Conf::IPreset::KEY_STREAMS);
        const std::string& codecKey = current.m_video ? Conf::IPreset::KEY_FILTER_VIDEO_CODEC
                                                      : Conf::IPreset::KEY_FILTER_AUDIO_CODEC;
        const Conf::IPreset::StreamKind kind
            = current.m_video ? Conf::IPreset::StreamKindVideo : Conf::IPreset::StreamKindAudio;
        // The same index is used for the preset's streams and for the children of the streams
        // node, so both must keep one order.
        for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
            if (preset->GetStreamKind(i) != kind) {
                continue;
            }
            Core::Property& codec = streams.Child(i).Child(codecKey);
            // The codec node is rebuilt from its children without the four bitrate keys, so that
            // no setting of the former mode, such as a VBR quality beside a constant bitrate,
            // stays behind.
            Core::Property reset(codec.GetName());
            reset.SetArrayType(codec.IsArray());
            for (const Core::Property& child : codec) {
                const std::string& name = child.GetName();
                if (name != Conf::IFormatCodec::TAG_BITRATE && name != Conf::IFormatCodec::TAG_BITRATE_MODE
                    && name != Conf::IFormatCodec::TAG_QUALITY && name != KEY_VBR_QUALITY) {
                    reset.AddChild(child);
                }
            }
            // VBR with value 23 and quality 60 stores 23 under TAG_QUALITY and 60 under
            // KEY_VBR_QUALITY. With any other mode, value 192000 is stored as the bitrate, the
            // mode becomes CBR and vbrQuality is ignored.
            if (mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR) {
                reset.SetChild(Conf::IFormatCodec::TAG_BITRATE_MODE, mode);
                reset.SetChild(Conf::IFormatCodec::TAG_QUALITY, value);
                if (vbrQuality) {
                    reset.SetChild(KEY_VBR_QUALITY, *vbrQuality);
                }
            } else {
                reset.SetChild(Conf::IFormatCodec::TAG_BITRATE_MODE, Conf::IFormatCodec::TAG_BITRATE_MODE_CBR);
                reset.SetChild(Conf::IFormatCodec::TAG_BITRATE, value);
            }
            codec = reset;
            break;
        }
        // This mark is what IsEdited looks for in the new preset.
        node.SetChild(KEY_MODIFIED, true);
        return Conf::Preset::Create(node);
    } catch (const std::exception& e) {
        LOG(WARNING) << "Cannot change the bitrate of preset " << preset->GetId() << ": " << e.what();
        return nullptr;
    }
}

} // namespace Zelmar
