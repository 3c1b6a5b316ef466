/*
 * Keeps an editable copy of a preset's video and audio stream nodes and changes rate settings in
 * that copy, leaving the preset alone. The constructor sorts the streams into two arrays, and
 * MainCodecNode picks the codec node that the bitrate methods read and write. The setters drop the
 * old keys through WithoutKeys and then add the new ones, because adding alone would leave the
 * earlier values in place. ResetBitrateSettings builds a second copy from the stored preset and
 * takes the original values from it.
 */
#include "media/OstrelCore/TrimmedPreset.h"

#include "media/FormatConfig/IFormatCodecAudio.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <initializer_list>

namespace Zelmar {

namespace {

using Conf::IFormatCodec;
using Conf::IPreset;

// Returns a pointer into the given stream, so changes made through it land in the tree. The video
// key is tried before the audio key, and null means the stream has neither.
Core::Property* CodecNodeOf(Core::Property& stream)
{
    for (const std::string* key : { &IPreset::KEY_FILTER_VIDEO_CODEC, &IPreset::KEY_FILTER_AUDIO_CODEC }) {
        if (stream.ChildExists(*key)) {
            return &stream.Child(*key);
        }
    }
    return nullptr;
}

const Core::Property* CodecNodeOf(const Core::Property& stream)
{
    // The cast only shares the lookup: the other overload changes nothing, and the result is const
    // again.
    return CodecNodeOf(const_cast<Core::Property&>(stream));
}

// Returns a copy, so editing the result does not touch the stored streams.
Core::Property FirstCodecNode(const Core::Property& streams)
{
    if (streams.Count() == 0) {
        return Core::Property();
    }
    const Core::Property* codec = CodecNodeOf(streams.Child(size_t(0)));
    return codec ? *codec : Core::Property();
}

// The property tree has no removal: the node is rebuilt without the children of those names.
void WithoutKeys(Core::Property& node, std::initializer_list<std::string> keys)
{
    // The new node takes over the name, the array flag and the remaining children in their order.
    // It is assigned into the same object, so a caller's pointer to the node can still be used
    // afterwards.
    Core::Property copy(node.GetName());
    copy.SetArrayType(node.IsArray());
    for (const Core::Property& child : node) {
        if (std::find(keys.begin(), keys.end(), child.GetName()) == keys.end()) {
            copy.AddChild(child);
        }
    }
    node = copy;
}

} // namespace

TrimmedPreset::TrimmedPreset(const Conf::IPresetPtr& preset)
    : videoStreams(IPreset::KEY_STREAMS)
    , audioStreams(IPreset::KEY_STREAMS)
    , m_preset(preset)
{
    videoStreams.SetArrayType(true);
    audioStreams.SetArrayType(true);
    // Without a preset both arrays stay empty, and the getters then report empty nodes or 0.
    if (!preset) {
        return;
    }
    formatId = preset->GetContainer();
    for (std::size_t i = 0; i < preset->GetStreamCount(); ++i) {
        switch (preset->GetStreamKind(i)) {
        case IPreset::StreamKindVideo:
            videoStreams.AddChild(preset->GetStreamProperty(i));
            break;
        case IPreset::StreamKindAudio:
            audioStreams.AddChild(preset->GetStreamProperty(i));
            break;
        // Streams of other kinds are left out of the copy.
        default:
            break;
        }
    }
}

Core::Property* TrimmedPreset::MainCodecNode()
{
    for (Core::Property* streams : { &videoStreams, &audioStreams }) {
        if (streams->Count() > 0) {
            // The first video stream decides even when it has no codec node: the result is then
            // null, and the audio streams are not tried.
            return CodecNodeOf(streams->Child(size_t(0)));
        }
    }
    return nullptr;
}

const Core::Property* TrimmedPreset::MainCodecNode() const
{
    return const_cast<TrimmedPreset*>(this)->MainCodecNode();
}

bool TrimmedPreset::HasBitrateMode() const
{
    const Core::Property* codec = MainCodecNode();
    return codec && codec->ChildExists(IFormatCodec::TAG_BITRATE_MODE);
}

std::string TrimmedPreset::GetBitrateMode() const
{
    return HasBitrateMode() ? MainCodecNode()->Child(IFormatCodec::TAG_BITRATE_MODE).GetString() : std::string();
}

Core::Property TrimmedPreset::GetMainStreamEncoderSettings() const
{
    const Core::Property* codec = MainCodecNode();
    return codec ? *codec : Core::Property();
}

Core::Property TrimmedPreset::GetVideoEncoderSettings() const
{
    return FirstCodecNode(videoStreams);
}

Core::Property TrimmedPreset::GetAudioEncoderSettings() const
{
    return FirstCodecNode(audioStreams);
}

void TrimmedPreset::SetMainCodecKeys(const std::string& mode, const std::string& key, std::int64_t value)
{
    Core::Property* codec = MainCodecNode();
    if (!codec) {
        return;
    }
    // All three keys go, whatever the new mode is, so that no value of the old mode stays behind.
    // After SetCBR(8000000), SetVBR(20) leaves the variable mode and quality 20, with no bitrate.
    WithoutKeys(*codec, { IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE, IFormatCodec::TAG_QUALITY });
    codec->AddChild(IFormatCodec::TAG_BITRATE_MODE, mode);
    // An empty key means the mode carries no number, as SetAutoBitrate asks.
    if (!key.empty()) {
        codec->AddChild(key, value);
    }
    modified = true;
}

void TrimmedPreset::SetAutoBitrate()
{
    SetMainCodecKeys(IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO, std::string(), 0);
}

void TrimmedPreset::SetCBR(std::int64_t bitrate)
{
    SetMainCodecKeys(IFormatCodec::TAG_BITRATE_MODE_CBR, IFormatCodec::TAG_BITRATE, bitrate);
}

void TrimmedPreset::SetVBR(std::int64_t quality)
{
    SetMainCodecKeys(IFormatCodec::TAG_BITRATE_MODE_VBR, IFormatCodec::TAG_QUALITY, quality);
}

void TrimmedPreset::SetVBRQuality(int quality)
{
    // Held outside the stream nodes. SetCBR and SetAutoBitrate leave it as it is;
    // ResetBitrateSettings clears it.
    m_vbrQuality = quality;
    modified = true;
}

namespace {

Core::Property* FirstAudioCodecNode(Core::Property& streams)
{
    if (streams.Count() == 0 || !streams.Child(size_t(0)).ChildExists(IPreset::KEY_FILTER_AUDIO_CODEC)) {
        return nullptr;
    }
    return &streams.Child(size_t(0)).Child(IPreset::KEY_FILTER_AUDIO_CODEC);
}

// Gives FFmpeg's name for its default layout of that many channels: 2 gives stereo, 6 gives 5.1.
std::string LayoutName(int channels)
{
    AVChannelLayout layout {};
    av_channel_layout_default(&layout, channels);
    char name[64] = {};
    av_channel_layout_describe(&layout, name, sizeof(name));
    av_channel_layout_uninit(&layout);
    return name;
}

} // namespace

int TrimmedPreset::GetAudioSampleRate() const
{
    const Core::Property codec = GetAudioEncoderSettings();
    return codec.ChildExists(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE)
        ? int(codec.Child(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).GetInt64())
        : 0;
}

// The node stores a layout name rather than a count, so the name is parsed: 5.1 gives 6. A missing
// or unreadable name gives 0.
int TrimmedPreset::GetAudioChannels() const
{
    const Core::Property codec = GetAudioEncoderSettings();
    if (!codec.ChildExists(Conf::IFormatCodecAudio::TAG_LAYOUT)) {
        return 0;
    }
    AVChannelLayout layout {};
    int channels = 0;
    if (av_channel_layout_from_string(&layout, codec.Child(Conf::IFormatCodecAudio::TAG_LAYOUT).GetString().c_str())
        == 0) {
        channels = layout.nb_channels;
    }
    av_channel_layout_uninit(&layout);
    return channels;
}

void TrimmedPreset::SetAudioSampleRate(int sampleRate)
{
    Core::Property* codec = FirstAudioCodecNode(audioStreams);
    // Asking for the present value changes nothing, so modified is not raised for it.
    if (!codec || sampleRate == GetAudioSampleRate()) {
        return;
    }
    WithoutKeys(*codec, { Conf::IFormatCodecAudio::TAG_SAMPLE_RATE });
    // For 0 the key stays removed: with 48000 stored, setting 0 leaves no rate in the node, and
    // GetAudioSampleRate returns 0 again.
    if (sampleRate > 0) {
        codec->AddChild(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, std::int64_t(sampleRate));
    }
    modified = true;
}

void TrimmedPreset::SetAudioChannels(int channels)
{
    Core::Property* codec = FirstAudioCodecNode(audioStreams);
    // Counts are compared, not names, so a preset layout of 5.1(side) survives a request for 6
    // channels instead of turning into 5.1.
    if (!codec || channels == GetAudioChannels()) {
        return;
    }
    WithoutKeys(*codec, { Conf::IFormatCodecAudio::TAG_LAYOUT });
    if (channels > 0) {
        codec->AddChild(Conf::IFormatCodecAudio::TAG_LAYOUT, LayoutName(channels));
    }
    modified = true;
}

void TrimmedPreset::ResetBitrateSettings()
{
    // A fresh copy of the preset supplies the original values. With a null preset it has no
    // streams, and the keys below are just removed.
    TrimmedPreset original(m_preset);
    if (Core::Property* audio = FirstAudioCodecNode(audioStreams)) {
        const Core::Property* source = FirstAudioCodecNode(original.audioStreams);
        // Removed before the copying, so a key that the preset lacks disappears and one that it
        // has is not added twice.
        WithoutKeys(*audio, { Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, Conf::IFormatCodecAudio::TAG_LAYOUT });
        for (const std::string& key :
            { Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, Conf::IFormatCodecAudio::TAG_LAYOUT }) {
            if (source && source->ChildExists(key)) {
                audio->AddChild(source->Child(key));
            }
        }
    }
    // For a preset with audio alone this can be the same node as above. The two steps handle
    // different keys, so neither undoes the other.
    Core::Property* codec = MainCodecNode();
    const Core::Property* source = original.MainCodecNode();
    if (codec) {
        WithoutKeys(*codec, { IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE, IFormatCodec::TAG_QUALITY });
        if (source) {
            for (const std::string& key :
                { IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE, IFormatCodec::TAG_QUALITY }) {
                if (source->ChildExists(key)) {
                    codec->AddChild(source->Child(key));
                }
            }
        }
    }
    m_vbrQuality.reset();
    modified = false;
}

bool operator==(const TrimmedPreset& a, const TrimmedPreset& b)
{
    // The modified flag counts too: a copy set by hand to the preset's own bitrate still differs
    // from an untouched one until it is reset.
    return a.m_preset == b.m_preset && a.videoStreams == b.videoStreams && a.audioStreams == b.audioStreams
        && a.formatId == b.formatId && a.modified == b.modified && a.effectIds == b.effectIds
        && a.streamMetadata == b.streamMetadata && a.m_vbrQuality == b.m_vbrQuality;
}

} // namespace Zelmar
