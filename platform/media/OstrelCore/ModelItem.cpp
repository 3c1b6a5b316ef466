/*
 * Describes an item's streams from one shared constant snapshot, either as the source has them or
 * as a preset would write them. Both lists hold at most one video stream, followed by the enabled
 * audio streams. For an output, the preset is read into a PresetEncoding, then its encoder
 * settings node is taken for each stream and completed from the source record. A preset that
 * cannot be read gives an empty list of streams, while the duration falls back to the item's own.
 */
#include "media/OstrelCore/ModelItem.h"

#include "base/RefCount/RefCountImpl.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"

#include <exception>

namespace Zelmar::Proc {

namespace {

// Returns a pointer into infos, so the caller's vector must outlive it; both callers keep theirs
// in a local variable. The first enabled stream that is not a cover picture wins, and null means
// there is none.
const ModelStreamInfo* ChosenVideo(const DataItem& item, const std::vector<ModelStreamInfo>& infos)
{
    for (const ModelStreamInfo& info : infos) {
        if (!info.attachedPicture && item.GetStreamEnabled(info.streamId)) {
            return &info;
        }
    }
    return nullptr;
}

// Matches by container stream index, not by position, and steps over null entries. Null means the
// stream has no edit.
SettingsEditStreamPtr EditOf(const std::vector<SettingsEditStreamPtr>& edits, int streamId)
{
    for (const SettingsEditStreamPtr& edit : edits) {
        if (edit && edit->GetStreamId() == streamId) {
            return edit;
        }
    }
    return nullptr;
}

// The preset names "auto" for a stream that keeps the source's codec.
void KeepSourceCodec(Core::Property& node, const ModelStreamInfo& source)
{
    // A missing codec id counts as "auto"; a codec the preset names explicitly is left untouched.
    const bool automatic = !node.ChildExists(Conf::IFormatCodec::TAG_CODEC_ID)
        || node.Child(Conf::IFormatCodec::TAG_CODEC_ID).GetString() == Conf::IFormatCodec::CODEC_ID_AUTO;
    if (automatic) {
        node.SetChild(Conf::IFormatCodec::TAG_CODEC_ID, source.codecId);
    }
}

} // namespace

ModelItem::ModelItem(std::shared_ptr<const DataItem> snapshot)
    : m_item(std::move(snapshot))
{
}

boost::intrusive_ptr<ModelItem> ModelItem::Create(std::shared_ptr<const DataItem> snapshot)
{
    return boost::intrusive_ptr<ModelItem>(new RefCountImpl<ModelItem>(std::move(snapshot)));
}

std::vector<ModelStreamFormatPtr> ModelItem::GetStreamFormats() const
{
    std::vector<ModelStreamFormatPtr> formats;
    const std::vector<ModelStreamInfo> video = m_item->GetVideoStreamsInfo();
    if (const ModelStreamInfo* info = ChosenVideo(*m_item, video)) {
        formats.push_back(ModelStreamFormat::Create(ModelStreamInfo::KIND_VIDEO, info->GetVideoCodec()->GetProperty()));
    }
    for (const ModelStreamInfo& info : m_item->GetEnabledAudioStreamsInfo()) {
        formats.push_back(ModelStreamFormat::Create(ModelStreamInfo::KIND_AUDIO, info.GetAudioCodec()->GetProperty()));
    }
    return formats;
}

std::vector<ModelStreamFormatPtr> ModelItem::GetStreamFormats(const TrimmedPreset& preset) const
{
    std::vector<ModelStreamFormatPtr> formats;
    if (!preset.GetPreset()) {
        return formats;
    }
    OstrelCore::PresetEncoding encoding;
    try {
        encoding = OstrelCore::PresetEncoding::Read(*preset.GetPreset(), preset);
    } catch (const std::exception&) {
        // Reading throws on a preset it cannot take; the caller then sees no output streams
        // instead of an exception.
        return formats;
    }

    const std::vector<ModelStreamInfo> video = m_item->GetVideoStreamsInfo();
    const ModelStreamInfo* source = ChosenVideo(*m_item, video);
    if (encoding.hasVideo && source && preset.videoStreams.Count() > 0) {
        Core::Property node = preset.GetVideoEncoderSettings();
        KeepSourceCodec(node, *source);
        using Picture = OstrelCore::ProcessingFilterMapper::Picture;
        const Picture picture = OstrelCore::ProcessingFilterMapper::PictureOf(*source);
        // The size is tried in three steps: the edited picture from Map, then the preset's box,
        // then the source picture. When Map throws, output is never assigned and so goes on to the
        // next step.
        Picture output;
        try {
            output = OstrelCore::ProcessingFilterMapper::Map(
                EditOf(m_item->GetVideoStreams(), source->streamId), nullptr, picture, encoding, ioPath(), false)
                         .output;
        } catch (const std::exception&) {
            // An edit that cannot be applied now (a missing overlay picture) leaves the preset's box.
        }
        if (output.width == 0 || output.height == 0) {
            output = OstrelCore::ProcessingFilterMapper::BoxSize(picture, encoding);
        }
        if (output.width == 0 || output.height == 0) {
            output = picture;
        }
        node.SetChild(Conf::IFormatCodecVideo::TAG_WIDTH, std::int64_t(output.width));
        node.SetChild(Conf::IFormatCodecVideo::TAG_HEIGHT, std::int64_t(output.height));
        std::int64_t bitrate = encoding.video.bitrate;
        // In Quality mode the source's rate must not stand in, as the size then follows from the
        // quality. With no preset rate and a source of 4000000 bit/s, other modes report 4000000,
        // while Quality leaves the node's bitrate as it was.
        if (bitrate <= 0 && encoding.video.rateControl != VideoEncoderSetting::RateControl::Quality) {
            bitrate = source->bitrate;
        }
        if (bitrate > 0) {
            node.SetChild(Conf::IFormatCodec::TAG_BITRATE, bitrate);
        }
        formats.push_back(ModelStreamFormat::Create(ModelStreamInfo::KIND_VIDEO, node));
    }
    // A still picture carries no sound, even where the preset has audio settings.
    if (encoding.hasAudio && !encoding.still && preset.audioStreams.Count() > 0) {
        for (const ModelStreamInfo& info : m_item->GetEnabledAudioStreamsInfo()) {
            Core::Property node = preset.GetAudioEncoderSettings();
            KeepSourceCodec(node, info);
            // Unlike video, the source's rate is used here whatever the rate control; if both are
            // 0 the tag is not written.
            const std::int64_t bitrate = encoding.audio.bitrate > 0 ? encoding.audio.bitrate : info.bitrate;
            if (bitrate > 0) {
                node.SetChild(Conf::IFormatCodec::TAG_BITRATE, bitrate);
            }
            // The source's rate fills in only where the preset sets none.
            if (encoding.audio.sampleRate <= 0 && info.sampleRate > 0) {
                node.SetChild(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, std::int64_t(info.sampleRate));
            }
            formats.push_back(ModelStreamFormat::Create(ModelStreamInfo::KIND_AUDIO, node));
        }
    }
    return formats;
}

avTime ModelItem::GetOutputDuration(const Conf::IPresetPtr& preset, bool exact) const
{
    if (preset) {
        try {
            // A still preset ends here with 0. No preset, or one that fails to read, goes on to
            // the item's duration.
            if (OstrelCore::PresetEncoding::Read(*preset).still) {
                return 0;
            }
        } catch (const std::exception&) {
        }
    }
    return m_item->GetDestinationDuration(exact);
}

} // namespace Zelmar::Proc
