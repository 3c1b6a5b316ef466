/*
 * Answers whether an item can be written under a preset by copying packets, without changing the
 * item or keeping any state. Both public questions run through CanCopy and differ by one flag,
 * which drops the preset's frame size and chosen rates from the test. CanCopy refuses at the first
 * obstacle in preset, picture, cuts or sound, and maps the edits to filters last. A preset that
 * cannot be read, a cut that keeps nothing or edits that cannot be mapped count as a no. Cuts and
 * audio tracks come from TranscodeJobBuilder, so the answer rests on the same selection the job is
 * built from.
 */
#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"

#include "media/Engine/EngineFailure.h"
#include "media/Engine/KeyframeAlignment.h"
#include "media/Engine/Orientation.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/TranscodeJobBuilder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Zelmar {
namespace OstrelCore {

namespace {

// An unknown muxer or codec name gives a null pointer and so a no. The query can also return a
// negative value when libavformat cannot tell, hence the comparison with 1 rather than a test for
// non-zero.
bool MuxerTakes(const std::string& muxer, const std::string& codecId)
{
    const AVOutputFormat* format = av_guess_format(muxer.c_str(), nullptr, nullptr);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codecId.c_str());
    return format && descriptor && avformat_query_codec(format, descriptor->id, FF_COMPLIANCE_NORMAL) == 1;
}

} // namespace

bool StreamCopyCheck::CutsFallOnKeyframes(
    const std::vector<Proc::CutSegment>& cuts, avTime durationUs, const ModelStreamInfo& video)
{
    if (cuts.empty()) {
        return true;
    }
    if (!video.keyframes || video.keyframes->empty()) {
        return false;
    }
    // Multiplying in 64 bits before dividing keeps the precision: 30000/1001 gives 1000000 * 1001
    // / 30000 = 33366 us. An unknown rate gives 0.
    const int64_t frameUs = video.frameRateNum > 0 && video.frameRateDen > 0
        ? int64_t(1000000) * video.frameRateDen / video.frameRateNum
        : 0;
    return Proc::KeyframeAlignment::CutsFallOnKeyframes(cuts, durationUs, frameUs, *video.keyframes);
}

namespace {

bool CanCopy(const DataItem& item, const Conf::IPreset& presetObject, bool keepStreams)
{
    if (item.IsDVD() || item.IsImage()) {
        return false;
    }
    OstrelCore::PresetEncoding preset;
    try {
        preset = PresetEncoding::Read(presetObject, item.GetTrimmedPreset());
    } catch (const std::exception&) {
        return false;
    }
    if (preset.still || (!keepStreams && (preset.videoRateChosen || preset.audioRateChosen))) {
        return false;
    }
    if (keepStreams) {
        // The copy keeps the source's picture, whatever frame size the preset gives conversions.
        preset.resize = PresetEncoding::Resize::Original;
    }
    // Set once a picture or sound has passed its tests. One unfit stream refuses the whole item,
    // and an item with neither is refused further down.
    bool copies = false;
    // Held in a local because the chosen stream is a pointer into this vector.
    const std::vector<ModelStreamInfo> videoInfos = item.GetVideoStreamsInfo();
    const ModelStreamInfo* video = nullptr;
    for (const ModelStreamInfo& info : videoInfos) {
        if (!info.attachedPicture && item.GetStreamEnabled(info.streamId)) {
            video = &info;
            break;
        }
    }
    Proc::SettingsEditStreamPtr videoEdit;
    if (preset.hasVideo && video) {
        if (!(preset.videoKeepsCodec || video->codecId == preset.videoCodecId)
            || !MuxerTakes(preset.muxer, video->codecId)) {
            return false;
        }
        // A turned picture is copied only into a file that keeps its turn.
        const AVOutputFormat* format = av_guess_format(preset.muxer.c_str(), nullptr, nullptr);
        if (video->rotation != 0 && !(format && Proc::Orientation::KeptBy(*format))) {
            return false;
        }
        const ProcessingFilterMapper::Picture box
            = ProcessingFilterMapper::BoxSize(ProcessingFilterMapper::PictureOf(*video), preset);
        // A width of 0 means the box leaves the picture alone. A box that lands on the source's
        // own size passes too: 1920x1080 made 1920x1080 goes on, made 1280x720 it is refused.
        if (box.width != 0 && (box.width != video->width || box.height != video->height)) {
            return false;
        }
        std::vector<Proc::CutSegment> cuts;
        try {
            cuts = TranscodeJobBuilder::CutsOf(item);
        } catch (const Proc::EngineFailure&) {
            return false;
        }
        if (!StreamCopyCheck::CutsFallOnKeyframes(cuts, item.GetSourceMetadata().duration, *video)) {
            return false;
        }
        for (const auto& edit : item.GetVideoStreams()) {
            if (edit->GetStreamId() == video->streamId) {
                videoEdit = edit;
            }
        }
        copies = true;
    }
    // Already shortened to the container's track limit, so a track that will be left out cannot
    // refuse the copy by its codec or edits.
    const std::vector<ModelStreamInfo> audio = TranscodeJobBuilder::AudioTracksOf(item, preset);
    bool audioEdited = false;
    if (preset.hasAudio && !audio.empty()) {
        for (const ModelStreamInfo& info : audio) {
            if (!(preset.audioKeepsCodec || info.codecId == preset.audioCodecId)
                || !MuxerTakes(preset.muxer, info.codecId)) {
                return false;
            }
        }
        for (const auto& edit : item.GetAudioStreams()) {
            for (const ModelStreamInfo& info : audio) {
                if (edit->GetStreamId() == info.streamId && !ProcessingFilterMapper::MapAudio(edit).empty()) {
                    audioEdited = true;
                }
            }
        }
        copies = true;
    }
    if (!copies) {
        return false;
    }
    // Sound was judged above, so no audio edit is passed. Overlays are not written, which is why
    // an empty folder will do. The burnt-in stream is reported apart from the chain and needs its
    // own test.
    try {
        const auto filters = ProcessingFilterMapper::Map(videoEdit, nullptr,
            video ? ProcessingFilterMapper::PictureOf(*video) : ProcessingFilterMapper::Picture {}, preset, ioPath(),
            false);
        return filters.video.empty() && !audioEdited && filters.burnInStream < 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool StreamCopyCheck::CanCopyInto(const DataItem& item, const Conf::IPreset& preset)
{
    return CanCopy(item, preset, false);
}

bool StreamCopyCheck::CanKeepStreamsInto(const DataItem& item, const Conf::IPreset& preset)
{
    return CanCopy(item, preset, true);
}

} // namespace OstrelCore
} // namespace Zelmar
