/*
 * Turns a preset's property tree into the flat encoder settings of one conversion, and lays the
 * user's quality edits over them. The one-argument Read goes through the preset's streams and
 * hands the first video and the first audio stream to ReadVideo and ReadAudio. The two-argument
 * Read starts from that result and lets the Apply functions replace rates, sample rate and
 * channels from the trimmed preset. That order matters: the Apply functions overwrite fields the
 * first pass filled, and the codec flags set there decide whether an edited rate counts at all.
 */
#include "media/OstrelCore/Transcoder/PresetEncoding.h"

#include "media/FormatConfig/FormatRecord.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "base/PropertyTree/Property.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace Zelmar {
namespace OstrelCore {

namespace {

// The catalogue keeps the picture's frame box beside the video codec, under the resize filter.
const std::string KeyVideoResize = "$$VIDEO_RESIZE$$";
const std::string KeyResize = "$$RESIZE$$";
const std::string KeyFrameSize = "frameSize";
const std::string KeyMode = "mode";
const std::string KeyWidth = "width";
const std::string KeyHeight = "height";

// Flattens the codec's encoder options into name and text pairs in the order of the tree. A codec
// without such a node gives an empty list, and an option without a value is dropped.
std::vector<std::pair<std::string, std::string>> EncoderOptions(const Core::Property& codecNode)
{
    std::vector<std::pair<std::string, std::string>> options;
    if (!codecNode.ChildExists(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE)) {
        return options;
    }
    const Core::Property& node = codecNode.Child(Conf::IFormatCodec::TAG_CODEC_OPTIONS_ENCODE);
    for (size_t i = 0; i < node.Count(); ++i) {
        const Core::Property& option = node.Child(i);
        switch (option.GetValueType()) {
        case Core::Property::ValueType::String:
            options.emplace_back(option.GetName(), option.GetString());
            break;
        case Core::Property::ValueType::Integer:
            options.emplace_back(option.GetName(), std::to_string(option.GetInt64()));
            break;
        case Core::Property::ValueType::Double:
            // std::to_string writes six decimals, so 0.5 is passed on as "0.500000".
            options.emplace_back(option.GetName(), std::to_string(option.GetDouble()));
            break;
        case Core::Property::ValueType::Bool:
            options.emplace_back(option.GetName(), option.GetBool() ? "1" : "0");
            break;
        case Core::Property::ValueType::None:
            break;
        }
    }
    return options;
}

// FFmpeg parses the layout text, so "stereo" gives 2 and "5.1" gives 6. Empty or unreadable text
// gives 0, which the audio settings take as no channel count named.
int ChannelsOf(const std::string& layout)
{
    if (layout.empty()) {
        return 0;
    }
    AVChannelLayout channelLayout {};
    int channels = 0;
    if (av_channel_layout_from_string(&channelLayout, layout.c_str()) == 0) {
        channels = channelLayout.nb_channels;
    }
    // Runs after a failed parse too, which the zeroed start value allows; a custom layout may own
    // memory that is freed here.
    av_channel_layout_uninit(&channelLayout);
    return channels;
}

// Fills the video half of the encoding in three steps: codec and rate, then frame box, then pixel
// shape. The box step must come before the codec's own size is looked at, for that size counts
// only while no box has been set.
void ReadVideo(const Core::Property& stream, PresetEncoding& encoding)
{
    const auto codec = Conf::IFormatCodecVideo::Create(stream.Child(Conf::IPreset::KEY_FILTER_VIDEO_CODEC));
    Proc::VideoEncoderSetting& video = encoding.video;
    encoding.hasVideo = true;
    encoding.videoCodecId = codec->GetCodecID();
    // The automatic codec id means the source's codec is kept; the two-argument Read then leaves
    // the rate alone.
    encoding.videoKeepsCodec = encoding.videoCodecId == Conf::IFormatCodec::CODEC_ID_AUTO;
    video.encoder = codec->GetEncoderName();
    video.pixelFormat = codec->GetPixelFormat();
    int64_t rateNum = 0;
    int64_t rateDen = 1;
    codec->GetFrameRate(rateNum, rateDen);
    video.frameRateNum = int(rateNum);
    // A denominator of zero or less becomes 1, so the rate can always be divided out.
    video.frameRateDen = int(rateDen > 0 ? rateDen : 1);
    video.privateOptions = EncoderOptions(codec->GetProperty());

    const int64_t bitrate = codec->GetBitrate();
    const std::string mode = codec->GetBitrateMode();
    const Core::Property& node = codec->GetProperty();
    // Quality comes first: when the codec node names one, a bitrate beside it is not copied.
    // Without either, the output is marked to follow the source's rate.
    if (node.ChildExists(Conf::IFormatCodec::TAG_QUALITY)) {
        video.rateControl = Proc::VideoEncoderSetting::RateControl::Quality;
        video.quality = int(node.Child(Conf::IFormatCodec::TAG_QUALITY).GetInt64());
    } else if (bitrate > 0 && mode == Conf::IFormatCodec::TAG_BITRATE_MODE_CBR) {
        video.rateControl = Proc::VideoEncoderSetting::RateControl::ConstantBitrate;
        video.bitrate = bitrate;
    } else if (bitrate > 0) {
        // A variable rate around the average, allowed to rise to half as much again on busy scenes.
        video.rateControl = Proc::VideoEncoderSetting::RateControl::VariableBitrate;
        video.bitrate = bitrate;
        // For an average of 4,000,000 the peak is 6,000,000.
        video.maxBitrate = bitrate + bitrate / 2;
    } else {
        encoding.videoFollowsSource = true;
    }

    if (stream.ChildExists(KeyVideoResize) && stream.Child(KeyVideoResize).ChildExists(KeyResize)) {
        const Core::Property& resize = stream.Child(KeyVideoResize).Child(KeyResize);
        const std::string frameSize
            = resize.ChildExists(KeyFrameSize) ? resize.Child(KeyFrameSize).GetString() : std::string();
        // Only a "custom" size with both width and height sets a box; anything else leaves the
        // resize mode as it was, and the codec's own size may still apply below.
        if (frameSize == "custom" && resize.ChildExists(KeyWidth) && resize.ChildExists(KeyHeight)) {
            encoding.boxWidth = int(resize.Child(KeyWidth).GetInt64());
            encoding.boxHeight = int(resize.Child(KeyHeight).GetInt64());
            const std::string mode = resize.ChildExists(KeyMode) ? resize.Child(KeyMode).GetString() : "smartFit";
            // A missing mode, "smartFit" and any unknown word all end as Fit.
            encoding.resize = mode == "stretch" ? PresetEncoding::Resize::Stretch
                : mode == "upTo"                ? PresetEncoding::Resize::UpTo
                                                : PresetEncoding::Resize::Fit;
        }
    }
    // A size given on the codec itself is a fixed frame size.
    if (encoding.resize == PresetEncoding::Resize::Original && codec->GetWidth() > 0 && codec->GetHeight() > 0) {
        encoding.boxWidth = int(codec->GetWidth());
        encoding.boxHeight = int(codec->GetHeight());
        encoding.resize = PresetEncoding::Resize::Stretch;
    }
    // The frame's pixels are square unless the preset names their shape, beside its size or on
    // the codec (a DVD's 720x576 frame of wide pixels).
    auto pixelAspect = [&](const Core::Property& node) {
        // Both halves of the ratio must be there. The result tells the caller whether a shape was
        // taken; on false the encoding's ratio is untouched, so another node can be tried.
        if (!node.ChildExists(Conf::IFormatCodecVideo::TAG_PIXEL_ASPECT_X)
            || !node.ChildExists(Conf::IFormatCodecVideo::TAG_PIXEL_ASPECT_Y)) {
            return false;
        }
        const int64_t x = node.Child(Conf::IFormatCodecVideo::TAG_PIXEL_ASPECT_X).GetInt64();
        const int64_t y = node.Child(Conf::IFormatCodecVideo::TAG_PIXEL_ASPECT_Y).GetInt64();
        // Values outside 1 to 65535 are refused as a pair. With 64 and 45, a 720x576 frame is
        // shown 1024 wide, as 720 * 64 / 45 = 1024.
        if (x <= 0 || y <= 0 || x > 65535 || y > 65535) {
            return false;
        }
        encoding.boxParNum = int(x);
        encoding.boxParDen = int(y);
        return true;
    };
    const bool resizeNode = stream.ChildExists(KeyVideoResize) && stream.Child(KeyVideoResize).ChildExists(KeyResize);
    // The shape beside the frame size wins; the codec's is read when the resize node is absent, or
    // names no usable ratio.
    if (!(resizeNode && pixelAspect(stream.Child(KeyVideoResize).Child(KeyResize)))) {
        pixelAspect(codec->GetProperty());
    }
}

// Takes the preset's audio settings as they stand. A sample rate or channel count set here lasts
// only until ApplyAudioFormat runs, which replaces both.
void ReadAudio(const Core::Property& stream, PresetEncoding& encoding)
{
    const auto codec = Conf::IFormatCodecAudio::Create(stream.Child(Conf::IPreset::KEY_FILTER_AUDIO_CODEC));
    encoding.hasAudio = true;
    encoding.audioCodecId = codec->GetCodecID();
    encoding.audioKeepsCodec = encoding.audioCodecId == Conf::IFormatCodec::CODEC_ID_AUTO;
    encoding.audio.encoder = codec->GetEncoderName();
    encoding.audio.bitrate = codec->GetBitrate();
    encoding.audio.sampleRate = int(codec->GetSampleRate());
    encoding.audio.channels = ChannelsOf(codec->GetChannelLayout());
    encoding.audio.privateOptions = EncoderOptions(codec->GetProperty());
}

// Replaces the preset's rate control with the edited one. All the rate fields are cleared first,
// so that a peak or quality from the preset can't linger beside a newly chosen mode.
void ApplyVideoRate(const Core::Property& codec, PresetEncoding& encoding)
{
    Proc::VideoEncoderSetting& video = encoding.video;
    const std::string mode = codec.ChildExists(Conf::IFormatCodec::TAG_BITRATE_MODE)
        ? codec.Child(Conf::IFormatCodec::TAG_BITRATE_MODE).GetString()
        : std::string();
    video.bitrate = 0;
    video.maxBitrate = 0;
    video.quality = -1;
    video.rateControl = Proc::VideoEncoderSetting::RateControl::Default;
    encoding.videoFollowsSource = false;
    // A constant rate must be above zero. CBR with a rate of 0, like VBR without a quality, ends
    // in the automatic branch.
    if (mode == Conf::IFormatCodec::TAG_BITRATE_MODE_CBR && codec.ChildExists(Conf::IFormatCodec::TAG_BITRATE)
        && codec.Child(Conf::IFormatCodec::TAG_BITRATE).GetInt64() > 0) {
        video.rateControl = Proc::VideoEncoderSetting::RateControl::ConstantBitrate;
        video.bitrate = codec.Child(Conf::IFormatCodec::TAG_BITRATE).GetInt64();
    } else if (mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR && codec.ChildExists(Conf::IFormatCodec::TAG_QUALITY)) {
        video.rateControl = Proc::VideoEncoderSetting::RateControl::Quality;
        video.quality = int(codec.Child(Conf::IFormatCodec::TAG_QUALITY).GetInt64());
    } else {
        // Automatic: the size estimates count the source's rate, so the output takes it too.
        encoding.videoFollowsSource = true;
    }
}

// Sets bitrate and quality together, at most one of them from the edits: CBR gives a bitrate and
// quality -1, VBR a bitrate of 0 and its quality, any other mode 0 and -1.
void ApplyAudioRate(const Core::Property& codec, PresetEncoding& encoding)
{
    const std::string mode = codec.ChildExists(Conf::IFormatCodec::TAG_BITRATE_MODE)
        ? codec.Child(Conf::IFormatCodec::TAG_BITRATE_MODE).GetString()
        : std::string();
    const bool constant = mode == Conf::IFormatCodec::TAG_BITRATE_MODE_CBR
        && codec.ChildExists(Conf::IFormatCodec::TAG_BITRATE);
    // Without a constant rate the encoder's own choice stands, or the quality a variable rate asks.
    encoding.audio.bitrate = constant ? codec.Child(Conf::IFormatCodec::TAG_BITRATE).GetInt64() : 0;
    encoding.audio.quality = mode == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR
            && codec.ChildExists(Conf::IFormatCodec::TAG_QUALITY)
        ? int(codec.Child(Conf::IFormatCodec::TAG_QUALITY).GetInt64())
        : -1;
}

// The sample rate and channels the quality editor chose; absent keys keep the source's.
void ApplyAudioFormat(const Core::Property& codec, PresetEncoding& encoding)
{
    encoding.audio.sampleRate = codec.ChildExists(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE)
        ? int(codec.Child(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).GetInt64())
        : 0;
    // A layout that can't be parsed also gives 0, the same as an absent key.
    encoding.audio.channels = codec.ChildExists(Conf::IFormatCodecAudio::TAG_LAYOUT)
        ? ChannelsOf(codec.Child(Conf::IFormatCodecAudio::TAG_LAYOUT).GetString())
        : 0;
}

} // namespace

// Reads the preset, then applies the user's edits if there are any and they belong to this very
// preset object. The check compares addresses, so edits made for another preset, even an equal
// copy, are ignored.
PresetEncoding PresetEncoding::Read(const Conf::IPreset& preset, const TrimmedPreset& trimmed)
{
    PresetEncoding encoding = Read(preset);
    if (!trimmed.modified || trimmed.GetPreset().get() != &preset) {
        return encoding;
    }
    // Only one rate is taken from the edits. With edited video streams this branch is entered even
    // if the video keeps its codec, and the audio then stays at the preset's bitrate; the audio
    // rate is read for sound alone or when no video stream was edited.
    if (encoding.hasVideo && trimmed.videoStreams.Count() > 0) {
        if (!encoding.videoKeepsCodec) {
            ApplyVideoRate(trimmed.GetVideoEncoderSettings(), encoding);
            // Set whatever mode was chosen, so it can stand together with videoFollowsSource after
            // an automatic choice.
            encoding.videoRateChosen = true;
        }
    } else if (encoding.hasAudio && trimmed.audioStreams.Count() > 0 && !encoding.audioKeepsCodec) {
        ApplyAudioRate(trimmed.GetAudioEncoderSettings(), encoding);
        encoding.audioRateChosen = true;
    }
    // Sample rate and channels are applied apart from the rates, so they take effect beside edited
    // video too.
    if (encoding.hasAudio && trimmed.audioStreams.Count() > 0) {
        ApplyAudioFormat(trimmed.GetAudioEncoderSettings(), encoding);
    }
    return encoding;
}

// Later streams of a kind already read are skipped, as hasVideo and hasAudio are raised by the
// first.
PresetEncoding PresetEncoding::Read(const Conf::IPreset& preset)
{
    PresetEncoding encoding;
    encoding.muxer = preset.GetMuxerName();
    encoding.container = preset.GetContainer();
    for (size_t i = 0; i < preset.GetStreamCount(); ++i) {
        const Core::Property& stream = preset.GetStreamProperty(i);
        if (preset.GetStreamKind(i) == Conf::IPreset::StreamKindVideo && !encoding.hasVideo) {
            ReadVideo(stream, encoding);
        } else if (preset.GetStreamKind(i) == Conf::IPreset::StreamKindAudio && !encoding.hasAudio) {
            ReadAudio(stream, encoding);
        }
    }
    const Conf::FormatRecord* record = Conf::FormatRecord::Find(encoding.container);
    // A container with no format record counts as not still, and so does an animated image format.
    encoding.still = record && record->kind == Conf::FormatKind::Image && !record->animated;
    return encoding;
}

} // namespace OstrelCore
} // namespace Zelmar
