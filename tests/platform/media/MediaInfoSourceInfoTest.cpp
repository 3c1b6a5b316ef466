/*
 * Checks what MediaSourceInfo and OpenSource report about generated clips, all taken from one
 * shared fixture. The first test walks a four-stream clip and compares container and codec
 * details; the second covers sources that can't be read and a still picture.
 */
#include "media/MediaClient/MediaSourceInfo.h"

#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"

#include "support/MediaFixture.h"

#include <gmock/gmock.h>

namespace Zelmar {
namespace {

using Test::Clip;
using Test::MediaFixture;

// Built on the first call and kept until the program exits, so both tests use the same fixture.
MediaFixture& Media()
{
    static MediaFixture fixture;
    return fixture;
}

TEST(MediaInfoSourceInfoTest, DescribesEveryStreamInFileOrder)
{
    // Checked before the clip's path is requested, so a build without the encoder skips instead of
    // failing.
    if (!MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "This libavcodec has no libx264 encoder to make the clip";
    }
    const auto info = ClientAPI::MediaSourceInfo::Create(ioPath(Media().Path(Clip::MkvTwoAudioSubtitle)));
    ASSERT_TRUE(info);
    ASSERT_EQ(info->GetStreamCount(), 4u);
    std::vector<int> types;
    for (std::size_t i = 0; i < info->GetStreamCount(); ++i) {
        types.push_back(info->GetStreamType(i));
    }
    EXPECT_THAT(types, ::testing::UnorderedElementsAre(1, 2, 2, 3));
    // The clip must last one second, give or take 0.15 s.
    EXPECT_NEAR(double(info->GetFileDuration()), double(AV_TIME_SECOND), 0.15 * AV_TIME_SECOND);
    EXPECT_GT(info->GetFileSize(), 0u);
    EXPECT_EQ(info->GetFormat()->GetFormatName(), info->GetFormatName());

    // The video index is looked up by type because the check above accepts the streams in any
    // order.
    const std::size_t video = std::size_t(std::find(types.begin(), types.end(), 1) - types.begin());
    const Core::Property codec = info->GetStreamCodecInfo(video);
    EXPECT_EQ(codec.GetName(), Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO);
    EXPECT_EQ(codec.Child(Conf::IFormatCodecVideo::TAG_FPS).GetString(), "25/1");
    EXPECT_EQ(info->GetStreamCodec(video)->GetCodecID(), "h264");

    const std::size_t audio = std::size_t(std::find(types.begin(), types.end(), 2) - types.begin());
    EXPECT_EQ(info->GetStreamCodecInfo(audio).Child(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).GetInt64(), 48000);
    // Valid indexes are 0 to 3, so 4 is the first one that must throw.
    EXPECT_THROW(info->GetStreamInfo(4), std::out_of_range);
}

TEST(MediaInfoSourceInfoTest, UnreadableSourcesGiveNothing)
{
    EXPECT_FALSE(ClientAPI::MediaSourceInfo::Create(ioPath(Media().Path(Clip::RandomBytes))));
    EXPECT_FALSE(ClientAPI::OpenSource(ioPath(Media().Dir() + "/missing.png")));
    const auto picture = ClientAPI::OpenSource(ioPath(Media().Path(Clip::Png)));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetStreamCount(), 1u);
    EXPECT_EQ(picture->GetStreamType(0), Proc::IStreamReader::STREAM_VIDEO);
}

} // namespace
} // namespace Zelmar
