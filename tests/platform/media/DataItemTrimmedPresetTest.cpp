/*
 * Checks the editable summary of a preset and the output bitrate an item derives from it. Presets
 * are built with fixed bitrates, edited through the setters and compared with the untouched copy
 * or the source's numbers. The setters work on the main stream, which is the video stream when
 * there is one and otherwise the audio stream.
 */
#include "media/OstrelCore/TrimmedPreset.h"

#include "media/OstrelCore/DataItem.h"

#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/PresetModel/Preset.h"

#include <boost/optional/optional_io.hpp>

#include <gmock/gmock.h>

namespace Zelmar {
namespace {

using Conf::IFormatCodec;
using Conf::IPreset;

// Each stream starts in constant bitrate mode with a known number, which gives the reset something
// to return to.
Core::Property Stream(const std::string& type, const std::string& key, const std::string& codecId, std::int64_t bitrate)
{
    Core::Property stream;
    stream.AddChild(IPreset::KEY_TYPE_ID, type);
    Core::Property codec(key);
    codec.AddChild(IFormatCodec::TAG_CODEC_ID, codecId);
    codec.AddChild(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR);
    codec.AddChild(IFormatCodec::TAG_BITRATE, bitrate);
    stream.AddChild(codec);
    return stream;
}

Conf::IPresetPtr MakePreset(bool withVideo)
{
    Core::Property streams(IPreset::KEY_STREAMS);
    streams.SetArrayType(true);
    if (withVideo) {
        streams.AddChild(Stream(IPreset::STREAM_TYPE_VIDEO, IPreset::KEY_FILTER_VIDEO_CODEC, "h264", 2000000));
    }
    streams.AddChild(Stream(IPreset::STREAM_TYPE_AUDIO, IPreset::KEY_FILTER_AUDIO_CODEC, "aac", 128000));
    Core::Property format(Conf::IFormatFile::TAG_CONTAINER);
    format.AddChild(streams);
    format.AddChild(Conf::IFormatFile::TAG_CONTAINER, std::string(withVideo ? "mp4" : "m4a"));
    Core::Property node;
    node.AddChild(IPreset::KEY_ID, std::string("test"));
    node.AddChild(format);
    return Conf::Preset::Create(node);
}

bool Has(const Core::Property& codec, const std::string& key)
{
    return codec.ChildExists(key);
}

TEST(DataItemTrimmedPresetTest, SettersChangeOnlyTheMainStreamAndResetRestoresThePreset)
{
    TrimmedPreset trimmed(MakePreset(true));
    EXPECT_EQ(trimmed.formatId, "mp4");
    EXPECT_EQ(trimmed.videoStreams.Count(), 1u);
    EXPECT_EQ(trimmed.audioStreams.Count(), 1u);
    EXPECT_EQ(trimmed.GetBitrateMode(), IFormatCodec::TAG_BITRATE_MODE_CBR);
    EXPECT_FALSE(trimmed.modified);
    const TrimmedPreset original = trimmed;

    // Variable mode stores the quality and drops the bitrate, so the encoder settings do not hold
    // both. The value given to SetVBRQuality is kept apart: the codec's quality stays 20 while
    // GetVBRQuality gives 3.
    trimmed.SetVBR(20);
    trimmed.SetVBRQuality(3);
    EXPECT_EQ(trimmed.GetBitrateMode(), IFormatCodec::TAG_BITRATE_MODE_VBR);
    EXPECT_EQ(trimmed.GetMainStreamEncoderSettings().Child(IFormatCodec::TAG_QUALITY).GetInt64(), 20);
    EXPECT_FALSE(Has(trimmed.GetMainStreamEncoderSettings(), IFormatCodec::TAG_BITRATE));
    EXPECT_EQ(trimmed.GetVBRQuality(), 3);
    EXPECT_TRUE(trimmed.modified);
    // The audio stream is not the main one here and keeps its preset bitrate.
    EXPECT_EQ(trimmed.GetAudioEncoderSettings().Child(IFormatCodec::TAG_BITRATE).GetInt64(), 128000);

    // The switch back does the reverse: the bitrate returns and the quality goes.
    trimmed.SetCBR(800000);
    EXPECT_EQ(trimmed.GetVideoEncoderSettings().Child(IFormatCodec::TAG_BITRATE).GetInt64(), 800000);
    EXPECT_FALSE(Has(trimmed.GetMainStreamEncoderSettings(), IFormatCodec::TAG_QUALITY));

    // Automatic mode carries no number at all; the bitrate is found later from the source.
    trimmed.SetAutoBitrate();
    EXPECT_EQ(trimmed.GetBitrateMode(), IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
    EXPECT_FALSE(Has(trimmed.GetMainStreamEncoderSettings(), IFormatCodec::TAG_BITRATE));
    EXPECT_NE(trimmed, original);

    // Goes back to the preset's 2000000, not to the 800000 set in between, and clears the modified
    // mark.
    trimmed.ResetBitrateSettings();
    EXPECT_EQ(trimmed.GetMainStreamEncoderSettings().Child(IFormatCodec::TAG_BITRATE).GetInt64(), 2000000);
    EXPECT_EQ(trimmed.GetBitrateMode(), IFormatCodec::TAG_BITRATE_MODE_CBR);
    EXPECT_FALSE(trimmed.GetVBRQuality());
    EXPECT_FALSE(trimmed.modified);
}

TEST(DataItemTrimmedPresetTest, AudioOnlyPresetEditsTheAudioStream)
{
    TrimmedPreset trimmed(MakePreset(false));
    trimmed.SetCBR(96000);
    EXPECT_EQ(trimmed.GetAudioEncoderSettings().Child(IFormatCodec::TAG_BITRATE).GetInt64(), 96000);
    // A missing video stream yields empty settings rather than an error.
    EXPECT_EQ(trimmed.GetVideoEncoderSettings().Count(), 0u);
}

TEST(DataItemTrimmedPresetTest, NoPresetHasNoBitrateMode)
{
    TrimmedPreset trimmed;
    EXPECT_FALSE(trimmed.HasBitrateMode());
    EXPECT_TRUE(trimmed.GetBitrateMode().empty());
    // With no stream to edit the call does nothing, and the object must not count as modified.
    trimmed.SetCBR(1);
    EXPECT_FALSE(trimmed.modified);
}

TEST(DataItemTrimmedPresetTest, OutputBitrateFollowsThePresetOrTheSource)
{
    DataItem item(ioPath("/media/film.mkv"), MakePreset(true));
    DataItem::AnalysisResult result;
    result.status = DataItemStatusReady;
    ModelStreamInfo video;
    video.kind = ModelStreamInfo::KIND_VIDEO;
    video.streamId = 0;
    // The source's 5000000 and 192000 differ from the preset's 2000000 and 128000, so each sum
    // below shows which side it came from.
    video.bitrate = 5000000;
    ModelStreamInfo audio;
    audio.kind = ModelStreamInfo::KIND_AUDIO;
    audio.streamId = 1;
    audio.bitrate = 192000;
    result.video = { video };
    result.audio = { audio };
    item.SetAnalysisResult(result);

    EXPECT_EQ(item.GetOutputBitrate().upper, 2000000 + 128000);
    // Passing true leaves the audio out of the sum: 2000000 instead of 2128000.
    EXPECT_EQ(item.GetOutputBitrate(item.GetTrimmedPreset(), true).upper, 2000000);

    // Edits a copy and passes it in, which asks what the bitrate would be without changing the
    // item.
    TrimmedPreset automatic = item.GetTrimmedPreset();
    automatic.SetAutoBitrate();
    EXPECT_EQ(item.GetOutputBitrate(automatic, true).upper, 5000000);

    item.UpdatePreset(MakePreset(false));
    // A preset without video drops the video share, and the preset's audio bitrate wins over the
    // source's 192000.
    EXPECT_EQ(item.GetOutputBitrate().upper, 128000);
}

} // namespace
} // namespace Zelmar
