/*
 * Compares an edited preset with its stored copy, stream by stream, and reports the edited values
 * that differ. appendParams pairs the streams by index and sends each to the helpers for its type:
 * frame box and codec for video, codec alone for audio. Each helper first needs its node on both
 * sides and a difference between the two nodes, and only then looks at single keys.
 */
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

// The picture's frame box of a video stream, beside its codec node.
const std::string KeyVideoResize = "$$VIDEO_RESIZE$$";
const std::string KeyResize = "$$RESIZE$$";
const std::string KeyFrameSize = "frameSize";
const std::string KeyResizeMethod = "mode";

// Edited has the key and stored lacks it or holds another value.
bool Changed(const Property& edited, const Property& stored, const std::string& key)
{
    // A key that the edit removed does not count as changed, since there is no new value to
    // report. A true result therefore also tells the caller that edited.Child(key) exists.
    if (!edited.ChildExists(key)) {
        return false;
    }
    return !stored.ChildExists(key) || edited.Child(key) != stored.Child(key);
}

// Called only for keys that Changed has just found in the node.
std::string Integer(const Property& node, const std::string& key)
{
    return std::to_string(Ostrel::PropertyInteger(node.Child(key)));
}

// The outer node is tested first because the inner one is looked up through it.
bool HasResize(const Property& stream)
{
    return stream.ChildExists(KeyVideoResize) && stream.Child(KeyVideoResize).ChildExists(KeyResize);
}

void AppendResize(const Property& edited, const Property& stored, std::map<std::string, std::string>& params)
{
    using Conf::IFormatCodecVideo;
    // A frame box present on one side only reports nothing; the lookups below rely on both being
    // there.
    if (!HasResize(edited) || !HasResize(stored)) {
        return;
    }
    const Property& e = edited.Child(KeyVideoResize).Child(KeyResize);
    const Property& s = stored.Child(KeyVideoResize).Child(KeyResize);
    if (e == s) {
        return;
    }
    if (Changed(e, s, KeyFrameSize)) {
        params["FRAME_SIZE"] = Ostrel::PropertyText(e.Child(KeyFrameSize));
    }
    if (Changed(e, s, IFormatCodecVideo::TAG_WIDTH)) {
        params["WIDTH"] = Integer(e, IFormatCodecVideo::TAG_WIDTH);
    }
    if (Changed(e, s, IFormatCodecVideo::TAG_HEIGHT)) {
        params["HEIGHT"] = Integer(e, IFormatCodecVideo::TAG_HEIGHT);
    }
    if (Changed(e, s, KeyResizeMethod)) {
        params["RESIZE_METHOD"] = Ostrel::PropertyText(e.Child(KeyResizeMethod));
    }
}

void AppendVideoCodec(const Property& edited, const Property& stored, std::map<std::string, std::string>& params)
{
    using Conf::IFormatCodec;
    using Conf::IFormatCodecVideo;
    const std::string& key = Conf::IPreset::KEY_FILTER_VIDEO_CODEC;
    // Equal nodes end here, so an untouched codec adds no property at all, not even ENCODING_TYPE
    // below.
    if (!edited.ChildExists(key) || !stored.ChildExists(key) || edited.Child(key) == stored.Child(key)) {
        return;
    }
    const Property& e = edited.Child(key);
    const Property& s = stored.Child(key);
    if (Changed(e, s, IFormatCodec::TAG_CODEC_ID)) {
        params["VIDEOCODEC_ID"] = Ostrel::PropertyText(e.Child(IFormatCodec::TAG_CODEC_ID));
    }
    if (Changed(e, s, IFormatCodec::TAG_BITRATE)) {
        params["VIDEO_BITRATE"] = Integer(e, IFormatCodec::TAG_BITRATE);
    }
    // Not tested with Changed: once anything in the codec node differs, the encoding type goes
    // along as context. If only the bitrate went from 4000 to 6000, the event gets VIDEO_BITRATE
    // 6000 and the unchanged ENCODING_TYPE, but no VIDEOCODEC_ID.
    if (e.ChildExists(IFormatCodecVideo::TAG_MULTIPASS_ENCODING)) {
        params["ENCODING_TYPE"] = Ostrel::PropertyText(e.Child(IFormatCodecVideo::TAG_MULTIPASS_ENCODING));
    }
}

void AppendAudioCodec(const Property& edited, const Property& stored, std::map<std::string, std::string>& params)
{
    using Conf::IFormatCodec;
    const std::string& key = Conf::IPreset::KEY_FILTER_AUDIO_CODEC;
    if (!edited.ChildExists(key) || !stored.ChildExists(key) || edited.Child(key) == stored.Child(key)) {
        return;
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

} // namespace

CustomPresetSettingsFiller::CustomPresetSettingsFiller(Conf::IPresetPtr edited, Conf::IPresetPtr stored)
    : m_edited(std::move(edited))
    , m_stored(std::move(stored))
{
}

void CustomPresetSettingsFiller::appendParams(std::map<std::string, std::string>& params)
{
    // Both presets are dereferenced below, so a missing one ends the call before even PRESET_ID is
    // added.
    if (!m_edited || !m_stored) {
        return;
    }
    using Conf::IPreset;
    // Written before any comparison, so it is present even when nothing has changed.
    params["PRESET_ID"] = m_stored->GetId();
    for (std::size_t i = 0; i < m_edited->GetStreamCount(); ++i) {
        const Property& edited = m_edited->GetStreamProperty(i);
        // With three edited streams and two stored ones, the third is compared with a
        // default-constructed Property; the helpers add nothing when their node is missing there.
        // Stored streams beyond the edited count are not visited.
        const Property stored = i < m_stored->GetStreamCount() ? m_stored->GetStreamProperty(i) : Property();
        const std::string type = m_edited->GetStreamTypeName(i);
        // The type comes from the edited preset alone. Streams of one type share their property
        // names, so if two audio streams both changed their bitrate, the later value replaces the
        // earlier one.
        if (type == IPreset::STREAM_TYPE_VIDEO) {
            AppendResize(edited, stored, params);
            AppendVideoCodec(edited, stored, params);
        } else if (type == IPreset::STREAM_TYPE_AUDIO) {
            AppendAudioCodec(edited, stored, params);
        }
    }
}

} // namespace Fillers
} // namespace Tracking
} // namespace Zelmar
