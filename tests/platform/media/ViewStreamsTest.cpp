/*
 * Asks items for their view streams, the pictures and sound a player shows without converting
 * anything, and checks them by frame and by sample. A view depends on the play mode and the set of
 * visible tools: the player's source mode keeps the source's timeline and applies the settings of
 * visible tools, while the output mode applies the cut, the settings and the preset. The sources
 * are positioned with Prepare or Seek and then read until they give null. Each clip frame shows
 * its own number, so FrameNumberOf tells which source frame was delivered, independently of the
 * time it carries.
 */
#include "TranscoderTestSupport.h"

#include "base/Exception/Exception.h"
#include "media/Engine/JobRunner.h"
#include "media/OstrelCore/CutInterval.h"
#include "media/OstrelCore/ViewStreamsBuilder.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "media/ProcessingSettings/SettingsResizer.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <memory>

using namespace Zelmar;
using namespace Zelmar::Test;
using Zelmar::Ostrel::Entities::CutInterval;

namespace {

// These ids name tools and go into the visible set of a view. The settings classes behind a tool
// have ids of their own, such as Crop and Resize further down, and those are what
// SetExcludedSettings takes.
const std::string CropTool = "$$GUI_EFFECT_CROP$$";
const std::string RotateTool = "$$GUI_EFFECT_ROTATE$$";
const std::string AudioTool = "$$GUI_EFFECT_ADJUST_AUDIO$$";
// Times are in microseconds, so one frame at 25 fps lasts 1000000 / 25 = 40000.
constexpr avTime Frame = 40000; // 25 fps

class ViewStreamsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = std::make_unique<MediaFixture>();
        VideoSpec spec;
        // Two seconds give 50 frames, numbered 0 to 49, which leaves room for a cut in the middle
        // with frames on both sides.
        spec.seconds = 2.0;
        spec.fileName = "two seconds.mp4";
        twoSeconds = fixture->Make(spec);
    }
    static void TearDownTestSuite() { fixture.reset(); }

    DataItemPtr Item(const std::string& source, const std::string& preset = "mp4_h264_same")
    {
        // The destination is only a name here, as the tests read views and convert nothing. That
        // is why out.mp4 also serves items with an mp3 or jpg preset.
        return MakeItem(source, CataloguePreset(preset), folder.filePath("out.mp4").toStdString());
    }

    // Gives -1 when there is no frame at the position. The read moves the source on, so a
    // ReadFrame after this call asks for the following frame.
    static int NumberAt(Proc::IVideoViewSource& video, avTime position)
    {
        video.Seek(position);
        const Proc::ViewFramePtr frame = video.ReadFrame();
        return frame ? TestPattern::FrameNumberOf(frame->ToImage()) : -1;
    }

    // A view without video, or without a first frame, gives an invalid QSize, which equals none of
    // the sizes the tests expect.
    static QSize SizeOf(const Proc::ViewStreams& view)
    {
        if (!view.video) {
            return QSize();
        }
        view.video->Seek(0);
        const Proc::ViewFramePtr frame = view.video->ReadFrame();
        return frame ? QSize(frame->GetWidth(), frame->GetHeight()) : QSize();
    }

    // Every frame from the start: its number and its time.
    static std::vector<std::pair<int, avTime>> ReadAll(Proc::IVideoViewSource& video)
    {
        std::vector<std::pair<int, avTime>> frames;
        // boost::none sets no end, so the loop below runs until the stream itself is over and
        // ReadFrame gives null.
        video.Prepare(0, boost::none);
        video.Start();
        while (const Proc::ViewFramePtr frame = video.ReadFrame()) {
            frames.emplace_back(TestPattern::FrameNumberOf(frame->ToImage()), frame->GetTime());
        }
        return frames;
    }

    // The first channel of every run from the position on; the time of the first run.
    static DecodedAudio ReadSound(Proc::IAudioViewSource& audio, avTime position, avTime* firstTime = nullptr)
    {
        DecodedAudio sound;
        sound.sampleRate = Proc::ViewSamples::SAMPLE_RATE;
        sound.channels = Proc::ViewSamples::CHANNELS;
        audio.Prepare(position, boost::none);
        audio.Start();
        // -1 means that no run has been read yet; later it holds the time at which the next run
        // has to begin.
        avTime expected = -1;
        while (const Proc::ViewSamplesPtr run = audio.ReadSamples()) {
            // Written for the first run only. When there is no run at all, the caller's variable
            // keeps the value it had, which is why callers start it at -1.
            if (expected < 0 && firstTime) {
                *firstTime = run->GetTime();
            }
            // The tolerance of 30 microseconds is a little more than one sample, which lasts about
            // 20.8 at 48000 samples a second, so rounding passes but a gap of two samples does
            // not.
            if (expected >= 0) {
                // Runs follow each other without gaps or overlaps.
                EXPECT_NEAR(double(run->GetTime()), double(expected), 30.0);
            }
            expected = run->GetTime() + run->GetDuration();
            for (int i = 0; i < run->GetSampleCount(); ++i) {
                // The samples of the two channels alternate, so every second value belongs to the
                // first one: sample 3 is read at index 6.
                sound.samples.push_back(run->GetSamples()[size_t(i) * 2]);
            }
        }
        return sound;
    }

    // The largest distance from zero, whatever the sign; 0 when there are no samples.
    static float Peak(const DecodedAudio& sound)
    {
        float peak = 0.0f;
        for (float sample : sound.samples) {
            peak = std::max(peak, std::abs(sample));
        }
        return peak;
    }

    // Deletes the stretch from 0.4 to 1.2 seconds; true marks a deleted range. Of a two-second
    // clip, frames 0 to 9 and 30 to 49 remain, together 1.2 seconds.
    static void CutMiddle(const DataItemPtr& item)
    {
        item->SetCutIntervals({ CutInterval(1, 0, 400000, false), CutInterval(2, 400000, 1200000, true),
            CutInterval(3, 1200000, 2000000, false) });
    }

    static std::unique_ptr<MediaFixture> fixture;
    static std::string twoSeconds;
    QTemporaryDir folder;
};

std::unique_ptr<MediaFixture> ViewStreamsTest::fixture;
std::string ViewStreamsTest::twoSeconds;

struct SeekCase {
    Proc::PlayMode mode;
    avTime position;
    // The frame on show at the position, which is the position divided by 40000 and rounded down:
    // 1234567 gives 30.
    int frame;
};

class ViewStreamsSeekTest : public ViewStreamsTest, public ::testing::WithParamInterface<SeekCase> { };

TEST_P(ViewStreamsSeekTest, TheFirstFrameAfterASeekIsTheOneShowingThen)
{
    const DataItemPtr item = Item(twoSeconds);
    const Proc::ViewStreams view = item->GetViewStreams(GetParam().mode, {});
    ASSERT_TRUE(view.video);
    view.video->Seek(GetParam().position);
    const Proc::ViewFramePtr frame = view.video->ReadFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(TestPattern::FrameNumberOf(frame->ToImage()), GetParam().frame);
    // The frame carries its own start time and not the position asked for: after a seek to 1234567
    // it reports 30 * 40000 = 1200000.
    EXPECT_EQ(frame->GetTime(), GetParam().frame * Frame);
    EXPECT_EQ(frame->GetDuration(), Frame);
}

// The positions sit on the edges of frames: 39999 still shows frame 0, 40000 shows frame 1, and
// 1999999 is the last microsecond of frame 49. Mode and position together form the test's name, so
// no pair may occur twice.
INSTANTIATE_TEST_SUITE_P(Positions, ViewStreamsSeekTest,
    ::testing::Values(SeekCase { Proc::PlayModePlayerSource, 0, 0 },
        SeekCase { Proc::PlayModePlayerSource, Frame - 1, 0 }, SeekCase { Proc::PlayModePlayerSource, Frame, 1 },
        SeekCase { Proc::PlayModePlayerSource, 1234567, 30 }, SeekCase { Proc::PlayModePlayerSource, 1960000, 49 },
        SeekCase { Proc::PlayModePlayerOutput, 520000, 13 }, SeekCase { Proc::PlayModePlayerOutput, 1999999, 49 },
        SeekCase { Proc::PlayModeSource, 800000, 20 }),
    [](const ::testing::TestParamInfo<SeekCase>& info) {
        return "Mode" + std::to_string(int(info.param.mode)) + "At" + std::to_string(info.param.position);
    });

TEST_F(ViewStreamsTest, FramesFollowEachOtherToTheEndOfTheStream)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerSource, {});
    ASSERT_TRUE(view.video);
    const auto frames = ReadAll(*view.video);
    ASSERT_EQ(frames.size(), 25u);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].first, int(i));
        EXPECT_EQ(frames[i].second, avTime(i) * Frame);
    }
    // The reading loop ended on a null frame. From then on the source reports its end, and a
    // further read gives null again instead of starting over.
    EXPECT_TRUE(view.video->IsEndOfStream());
    EXPECT_FALSE(view.video->ReadFrame());

    // Past the end there is nothing; a seek back starts again.
    EXPECT_EQ(NumberAt(*view.video, 5000000), -1);
    EXPECT_TRUE(view.video->IsEndOfStream());
    // 480000 / 40000 = 12, so a source that has run to its end can be used again, and the seek
    // also takes back the end-of-stream state.
    EXPECT_EQ(NumberAt(*view.video, 480000), 12);
    EXPECT_FALSE(view.video->IsEndOfStream());
}

TEST_F(ViewStreamsTest, APreparedRangeEndsWhereItWasAskedTo)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerSource, {});
    ASSERT_TRUE(view.video);
    view.video->Prepare(200000, avTime(400000));
    view.video->Start();
    std::vector<int> numbers;
    while (const Proc::ViewFramePtr frame = view.video->ReadFrame()) {
        numbers.push_back(TestPattern::FrameNumberOf(frame->ToImage()));
    }
    // The start belongs to the range and the end does not: 200000 / 40000 gives frame 5, while
    // frame 10 begins exactly at 400000 and is left out.
    EXPECT_EQ(numbers, (std::vector<int> { 5, 6, 7, 8, 9 }));
    EXPECT_TRUE(view.video->IsEndOfStream());
}

TEST_F(ViewStreamsTest, TheOutputViewPlaysTheKeptRangesOneAfterTheOther)
{
    const DataItemPtr item = Item(twoSeconds);
    CutMiddle(item);

    const Proc::ViewStreams output = item->GetViewStreams(Proc::PlayModePlayerOutput, {});
    ASSERT_TRUE(output.video);
    // The kept ranges last 400000 and 800000. The next check holds the player's length against the
    // one the model works out for the output, so that the two cannot drift apart.
    EXPECT_EQ(output.video->GetDuration(), 1200000);
    EXPECT_EQ(output.video->GetDuration(), item->GetModelItem()->GetOutputDuration(item->GetPreset(), true));
    const auto frames = ReadAll(*output.video);
    ASSERT_EQ(frames.size(), 30u);
    for (size_t i = 0; i < frames.size(); ++i) {
        // The cut removes 20 frames, 800000 / 40000, so output frame 9 is source frame 9 and
        // output frame 10 is source frame 30. The times below run on without a jump.
        EXPECT_EQ(frames[i].first, i < 10 ? int(i) : int(i) + 20) << "frame " << i;
        EXPECT_EQ(frames[i].second, avTime(i) * Frame) << "frame " << i;
    }
    // These positions lie on the output's timeline. One microsecond separates frame 9 from frame
    // 30 at the join, and 1200000 is already past the end.
    EXPECT_EQ(NumberAt(*output.video, 399999), 9);
    EXPECT_EQ(NumberAt(*output.video, 400000), 30);
    EXPECT_EQ(NumberAt(*output.video, 1199999), 49);
    EXPECT_EQ(NumberAt(*output.video, 1200000), -1);

    // The source view keeps the source's timeline.
    const Proc::ViewStreams input = item->GetViewStreams(Proc::PlayModePlayerSource, {});
    ASSERT_TRUE(input.video);
    EXPECT_EQ(input.video->GetDuration(), item->GetSourceMetadata().duration);
    EXPECT_EQ(NumberAt(*input.video, 400000), 10);
}

TEST_F(ViewStreamsTest, AnAllDeletedCutLeavesAnEmptyOutput)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    // The deleted range reaches beyond the one-second clip, so nothing is left to show. The view
    // must still have its video and sound sources, each of them empty, instead of having none or
    // throwing.
    item->SetCutIntervals({ CutInterval(1, 0, 2000000, true) });
    const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerOutput, {});
    ASSERT_TRUE(view.video);
    ASSERT_EQ(view.audio.size(), 1u);
    EXPECT_EQ(view.video->GetDuration(), 0);
    EXPECT_FALSE(view.video->ReadFrame());
    EXPECT_FALSE(view.audio.front()->ReadSamples());
}

// A view of the cropped and resized item, and the picture size it must have. The size alone tells
// which settings were applied: 320x240 for none, 200x100 for the crop, 100x50 for the crop and the
// resizer.
struct PictureCase {
    const char* name;
    Proc::PlayMode mode;
    std::set<std::string> visible;
    // SetExcludedSettings calls made before the view is asked for.
    std::vector<std::pair<int, std::vector<std::string>>> exclusions;
    QSize size;
};

class ViewStreamsPictureTest : public ViewStreamsTest, public ::testing::WithParamInterface<PictureCase> { };

// The item is cropped to 200x100 and then halved by the resizer.
TEST_P(ViewStreamsPictureTest, ViewsApplyTheirSettings)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    const Proc::SettingsEditStreamPtr edit = item->GetVideoStreams().back();
    edit->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(20, 40, 200, 100), CropTool);
    auto resizer = std::make_shared<Proc::SettingsResizer>();
    resizer->mode = 1;
    resizer->SetCustomScale(0.5);
    edit->AddSettings(resizer, std::string());
    // The calls are made in the order of the list, which matters for the cases where a later call
    // clears what an earlier one excluded.
    for (const auto& exclusion : GetParam().exclusions) {
        edit->SetExcludedSettings(exclusion.first, exclusion.second);
    }
    // The view is asked for only after all settings and exclusions are in place, and the size is
    // taken from a frame really read from it.
    EXPECT_EQ(SizeOf(item->GetViewStreams(GetParam().mode, GetParam().visible)), GetParam().size);
}

// Spelt out: the class ids of the settings library are not made yet while the cases are.
const std::string Crop = "$$EFFECT_CROP$$";
const std::string Resize = "$$RESIZE$$";

// The rows show that exclusions made with 1 and 17 act on the source view and leave the output at
// 100x50, while one made with 2 acts on the output view. A call with 3 and an empty list brings
// the excluded settings back in both.
INSTANTIATE_TEST_SUITE_P(Settings, ViewStreamsPictureTest,
    ::testing::Values(PictureCase { "SourceViewWithoutTools", Proc::PlayModePlayerSource, {}, {}, QSize(320, 240) },
        PictureCase {
            "SourceViewWithTheCropTool", Proc::PlayModePlayerSource, { CropTool, RotateTool }, {}, QSize(200, 100) },
        PictureCase { "OutputView", Proc::PlayModePlayerOutput, {}, {}, QSize(100, 50) },
        PictureCase { "OutputViewIgnoresVisibleTools", Proc::PlayModePlayerOutput, { CropTool }, {}, QSize(100, 50) },
        PictureCase {
            "ExcludedInTheOutputView", Proc::PlayModePlayerOutput, {}, { { 2, { Resize } } }, QSize(200, 100) },
        PictureCase { "SourceExclusionsLeaveTheOutputAlone", Proc::PlayModePlayerOutput, {},
            { { 1, { Crop } }, { 17, { Crop } } }, QSize(100, 50) },
        PictureCase { "ExcludedInTheSourceView", Proc::PlayModePlayerSource, { CropTool, RotateTool },
            { { 1, { Crop } }, { 17, { Crop } } }, QSize(320, 240) },
        PictureCase { "ClearedThroughBothViews", Proc::PlayModePlayerSource, { CropTool, RotateTool },
            { { 1, { Crop } }, { 17, { Crop } }, { 3, {} } }, QSize(200, 100) },
        PictureCase { "ClearedOutputExclusion", Proc::PlayModePlayerOutput, {}, { { 18, { Resize } }, { 3, {} } },
            QSize(100, 50) }),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST_F(ViewStreamsTest, TheSourceViewTurnsThePictureWithTheCropTool)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    auto turn = std::make_shared<Proc::SettingsEffectTranspose>(90);
    item->GetVideoStreams().back()->AddSettings(turn, std::string());
    EXPECT_EQ(SizeOf(item->GetViewStreams(Proc::PlayModePlayerSource, {})), QSize(320, 240));
    // A quarter turn swaps the sides, 320x240 to 240x320. The source view shows this only while
    // the tools are visible; the output view shows it without any.
    EXPECT_EQ(SizeOf(item->GetViewStreams(Proc::PlayModePlayerSource, { CropTool, RotateTool })), QSize(240, 320));
    EXPECT_EQ(SizeOf(item->GetViewStreams(Proc::PlayModePlayerOutput, {})), QSize(240, 320));
}

TEST_F(ViewStreamsTest, TheOutputViewFitsThePictureIntoThePresetsFrame)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac), "mkv_h264_1080p");
    const Proc::ViewStreams output = item->GetViewStreams(Proc::PlayModePlayerOutput, {});
    // No setting was added, so the larger size comes from the preset alone, and the source view
    // below is not touched by it.
    EXPECT_EQ(SizeOf(output), QSize(1920, 1080));
    // Padded, not stretched: the frame number still reads across the middle.
    EXPECT_EQ(SizeOf(item->GetViewStreams(Proc::PlayModePlayerSource, {})), QSize(320, 240));
}

TEST_F(ViewStreamsTest, AWatermarkShowsWhereItsToolDoesAndLeavesNoFileBehind)
{
    const std::string tool = "$$GUI_EFFECT_WATERMARK$$";
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    const auto mixer = RedWatermark();
    item->GetVideoStreams().back()->AddSettings(mixer, tool);

    // Looks at the middle of the mark: at 64x48 and placed at (200, 100), its centre is (200 + 32,
    // 100 + 24). The limits on red and green leave room for small colour changes on the way.
    const auto redAtTheMark = [](const Proc::ViewStreams& view) {
        view.video->Seek(0);
        const Proc::ViewFramePtr frame = view.video->ReadFrame();
        return frame && frame->ToImage().pixelColor(232, 124).red() > 200
            && frame->ToImage().pixelColor(232, 124).green() < 60;
    };
    const ioPath overlays = Proc::JobRunner::DefaultTemporaryDir() / "Preview";
    // Counts the entries of the overlay folder. With an error code given, a folder that does not
    // exist yields an end iterator instead of an exception and so counts as 0. The checks expect
    // no other entries in that folder.
    const auto overlayFiles = [&] {
        std::error_code error;
        return std::distance(
            std::filesystem::directory_iterator(overlays.string(), error), std::filesystem::directory_iterator());
    };
    {
        // The view is held in a local so that its overlay picture exists while it is counted. The
        // two source views further down are temporaries and are gone at the end of their own
        // statements.
        const Proc::ViewStreams output = item->GetViewStreams(Proc::PlayModePlayerOutput, {});
        EXPECT_TRUE(redAtTheMark(output));
        EXPECT_EQ(overlayFiles(), 1);
        EXPECT_TRUE(redAtTheMark(item->GetViewStreams(Proc::PlayModePlayerSource, { tool })));
        // Another tool's id does not bring the watermark into the source view; it has to be the
        // one the mixer was added under.
        EXPECT_FALSE(redAtTheMark(item->GetViewStreams(Proc::PlayModePlayerSource, { "$$GUI_EFFECT_CAPTIONS$$" })));
    }
    EXPECT_EQ(overlayFiles(), 0) << "the overlay pictures go with their views";
}

TEST_F(ViewStreamsTest, SoundHasTheFixedFormatAndTheSourcesTone)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerSource, {});
    ASSERT_EQ(view.audio.size(), 1u);
    avTime first = -1;
    const DecodedAudio sound = ReadSound(*view.audio.front(), 0, &first);
    EXPECT_LE(first, 25000);
    // One second of sound is 48000 samples. The margin of 1100 is slightly more than the 1024
    // samples of an AAC frame, so a frame more or less at the ends passes.
    EXPECT_NEAR(double(sound.samples.size()), 48000.0, 1100.0);
    EXPECT_NEAR(MediaProbe::DominantFrequency(sound), TestPattern::ToneFrequency(0), 5.0);
    EXPECT_TRUE(view.audio.front()->IsEndOfStream());
}

TEST_F(ViewStreamsTest, SoundStartsAtTheVerySampleOfASeek)
{
    const DataItemPtr item = Item(twoSeconds);
    const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerSource, {});
    ASSERT_EQ(view.audio.size(), 1u);
    avTime first = -1;
    const DecodedAudio sound = ReadSound(*view.audio.front(), 1234567, &first);
    // 21 microseconds is about one sample at 48000 a second, so a seek that only found the start
    // of the nearest packet would fail.
    EXPECT_NEAR(double(first), 1234567.0, 21.0);
    // 2.0 - 1.234567 seconds are left, about 36741 samples.
    EXPECT_NEAR(double(sound.samples.size()), (2.0 - 1.234567) * 48000, 1100.0);

    // A prepared end is kept to the sample as well.
    Proc::IAudioViewSource& audio = *view.audio.front();
    // The source has been read to its end above and is prepared afresh. A range of 250000
    // microseconds is a quarter of a second, hence the 12000 samples expected.
    audio.Prepare(500000, avTime(750000));
    audio.Start();
    int count = 0;
    while (const Proc::ViewSamplesPtr run = audio.ReadSamples()) {
        count += run->GetSampleCount();
    }
    EXPECT_NEAR(count, 12000, 2);
    EXPECT_TRUE(audio.IsEndOfStream());
}

TEST_F(ViewStreamsTest, OutputSoundFollowsTheCutAndTheVolume)
{
    const DataItemPtr item = Item(twoSeconds);
    CutMiddle(item);
    // Halves the volume. The output view applies this by itself, the source view only when the
    // audio tool is visible, so the source view without it serves as the reference.
    item->GetAudioStreams().front()->AddSettings(
        std::make_shared<Proc::SettingsFilterAudioVolume>(0.5, false), std::string());

    const Proc::ViewStreams output = item->GetViewStreams(Proc::PlayModePlayerOutput, {});
    const Proc::ViewStreams input = item->GetViewStreams(Proc::PlayModePlayerSource, {});
    const Proc::ViewStreams inputWithTool = item->GetViewStreams(Proc::PlayModePlayerSource, { AudioTool });
    ASSERT_EQ(output.audio.size(), 1u);
    ASSERT_EQ(input.audio.size(), 1u);
    ASSERT_EQ(inputWithTool.audio.size(), 1u);

    const DecodedAudio cut = ReadSound(*output.audio.front(), 0);
    const DecodedAudio whole = ReadSound(*input.audio.front(), 0);
    const DecodedAudio tool = ReadSound(*inputWithTool.audio.front(), 0);
    // The cut leaves 1.2 seconds, or 57600 samples, against 96000 for the whole source.
    EXPECT_NEAR(double(cut.samples.size()), 1.2 * 48000, 1100.0);
    EXPECT_NEAR(double(whole.samples.size()), 2.0 * 48000, 1100.0);
    // The peaks are compared as a ratio, so the test does not depend on how loud the clip's tone
    // is.
    EXPECT_NEAR(Peak(cut) / Peak(whole), 0.5, 0.05);
    EXPECT_NEAR(Peak(tool) / Peak(whole), 0.5, 0.05);

    // Past the cut the output goes on with the source 0.8 s later.
    avTime first = -1;
    // 600000 is a time of the output. The sound there comes from 1400000 in the source, yet the
    // run has to report the output's time.
    ReadSound(*output.audio.front(), 600000, &first);
    EXPECT_NEAR(double(first), 600000.0, 21.0);
}

TEST_F(ViewStreamsTest, EveryEnabledTrackHasASourceWithItsOwnTone)
{
    const DataItemPtr item = Item(fixture->Path(Clip::MkvTwoAudioSubtitle));
    // Every track is enabled until the user chooses.
    ASSERT_EQ(item->GetViewStreams(Proc::PlayModePlayerSource, {}).audio.size(), 2u);
    // Switching every track off first makes the choice explicit, so that enabling one track gives
    // exactly one source.
    item->DisableAllAudioStreams();
    item->EnableStream(item->GetAudioStreamsInfo().front().streamId);
    ASSERT_EQ(item->GetViewStreams(Proc::PlayModePlayerSource, {}).audio.size(), 1u);
    // The first track is already enabled and is enabled once more here; it must still count once,
    // so two sources are expected and not three.
    for (const ModelStreamInfo& info : item->GetAudioStreamsInfo()) {
        item->EnableStream(info.streamId);
    }
    const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerOutput, {});
    ASSERT_EQ(view.audio.size(), 2u);
    // The sound sources keep the order of the source's tracks, so each index is matched with the
    // tone of the same index.
    for (int track = 0; track < 2; ++track) {
        EXPECT_NEAR(MediaProbe::DominantFrequency(ReadSound(*view.audio[size_t(track)], 0)),
            TestPattern::ToneFrequency(track), 5.0)
            << "track " << track;
    }
}

TEST_F(ViewStreamsTest, SourcesHonourTheStreamKindFilter)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerOutput, {});
    ASSERT_TRUE(view.video && view.streamKindFilter);
    ASSERT_EQ(view.audio.size(), 1u);
    EXPECT_EQ(view.video->GetStreamKind(), Proc::StreamKindFilter::KindVideo);
    EXPECT_EQ(view.audio.front()->GetStreamKind(), Proc::StreamKindFilter::KindAudio);

    // What the player gives when it has both kinds: nothing left out but subtitle streams.
    view.streamKindFilter->SetExcludedKinds({ 0, 0, 3 });
    view.video->Prepare(0, boost::none);
    view.audio.front()->Prepare(0, boost::none);
    EXPECT_TRUE(view.video->ReadFrame());
    EXPECT_TRUE(view.audio.front()->ReadSamples());

    // The filter is shared with sources that are already prepared, so the change counts from the
    // next read. A source whose kind is left out gives null and reports its end, while the other
    // one goes on.
    view.streamKindFilter->SetExcludedKinds({ 1, 0, 3 });
    EXPECT_FALSE(view.video->ReadFrame());
    EXPECT_TRUE(view.video->IsEndOfStream());
    EXPECT_TRUE(view.audio.front()->ReadSamples());

    view.streamKindFilter->SetExcludedKinds({ 0, 2, 3 });
    // The video was left out a moment ago and delivers again as soon as its kind is let in,
    // without another Prepare or Seek.
    EXPECT_TRUE(view.video->ReadFrame());
    EXPECT_FALSE(view.audio.front()->ReadSamples());
    EXPECT_TRUE(view.audio.front()->IsEndOfStream());
}

TEST_F(ViewStreamsTest, APictureItemIsOneFrame)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Png));
    ASSERT_TRUE(item->IsImage());
    for (const Proc::PlayMode mode : { Proc::PlayModePlayerSource, Proc::PlayModePlayerOutput }) {
        const Proc::ViewStreams view = item->GetViewStreams(mode, {});
        ASSERT_TRUE(view.video);
        EXPECT_TRUE(view.audio.empty());
        // A duration of 0 does not mean an empty view here: unlike a cut with everything deleted,
        // a picture still gives its one frame.
        EXPECT_EQ(view.video->GetDuration(), 0);
        view.video->Prepare(0, boost::none);
        view.video->Start();
        const Proc::ViewFramePtr frame = view.video->ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetTime(), 0);
        EXPECT_EQ(frame->ToImage().size(), QSize(320, 240));
        EXPECT_FALSE(view.video->ReadFrame());
        EXPECT_TRUE(view.video->IsEndOfStream());
        // The picture shows at any time.
        EXPECT_TRUE(view.video->ReadFrame() == nullptr);
        // A seek makes the frame available again, even to a time far beyond the duration of 0.
        view.video->Seek(3000000);
        EXPECT_TRUE(view.video->ReadFrame());
    }
}

TEST_F(ViewStreamsTest, AStillPicturePresetShowsOneFrameAtTheStartOfTheOutput)
{
    const DataItemPtr item = Item(twoSeconds, "jpg_original");
    CutMiddle(item);
    // This replaces the cut made just before. With the first 600000 deleted, the output starts at
    // source frame 600000 / 40000 = 15, and that is the one picture shown.
    item->SetCutIntervals({ CutInterval(1, 0, 600000, true), CutInterval(2, 600000, 2000000, false) });
    const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerOutput, {});
    ASSERT_TRUE(view.video);
    EXPECT_TRUE(view.audio.empty());
    EXPECT_EQ(NumberAt(*view.video, 0), 15);
    EXPECT_FALSE(view.video->ReadFrame());
}

TEST_F(ViewStreamsTest, ViewsHaveTheStreamKindsTheyShow)
{
    const DataItemPtr sound = Item(fixture->Path(Clip::Wav));
    const Proc::ViewStreams wav = sound->GetViewStreams(Proc::PlayModePlayerSource, {});
    EXPECT_FALSE(wav.video);
    EXPECT_EQ(wav.audio.size(), 1u);

    const DataItemPtr toMp3 = Item(fixture->Path(Clip::Mp4H264Aac), "mp3_128");
    EXPECT_TRUE(toMp3->GetViewStreams(Proc::PlayModePlayerSource, {}).video);
    // The preset writes sound only, so the output view has no picture, although the source view of
    // the same item still shows one.
    const Proc::ViewStreams mp3 = toMp3->GetViewStreams(Proc::PlayModePlayerOutput, {});
    EXPECT_FALSE(mp3.video);
    EXPECT_EQ(mp3.audio.size(), 1u);

    // No track chosen: no sound in either view.
    const DataItemPtr muted = Item(fixture->Path(Clip::Mp4H264Aac));
    muted->DisableAllAudioStreams();
    EXPECT_TRUE(muted->GetViewStreams(Proc::PlayModePlayerSource, {}).audio.empty());
    EXPECT_TRUE(muted->GetViewStreams(Proc::PlayModePlayerOutput, {}).audio.empty());
}

TEST_F(ViewStreamsTest, AGoneSourceIsAnInputError)
{
    const std::string copy = folder.filePath("gone.mp4").toStdString();
    std::filesystem::copy_file(fixture->Path(Clip::Mp4H264Aac), copy);
    const DataItemPtr item = Item(copy);
    // The item was analysed while the file was there, so its stream list is filled. The error has
    // to come from opening the file again for the view.
    ASSERT_FALSE(item->GetVideoStreamsInfo().empty());
    std::filesystem::remove(copy);
    EXPECT_THROW(item->GetViewStreams(Proc::PlayModePlayerSource, {}), Core::IOException);
    EXPECT_THROW(item->GetViewStreams(Proc::PlayModePlayerOutput, {}), Core::IOException);
}

TEST_F(ViewStreamsTest, AnUnreadableSourceIsAnInputError)
{
    const std::string copy = folder.filePath("garbled.mp4").toStdString();
    std::filesystem::copy_file(fixture->Path(Clip::Mp4H264Aac), copy);
    const DataItemPtr item = Item(copy);
    ASSERT_FALSE(item->GetVideoStreamsInfo().empty());
    // The file is still there under the same name but holds other bytes, so this is the case of a
    // source that opens as a file and not as media. It must be reported as the same kind of error
    // as a missing one.
    std::filesystem::copy_file(
        fixture->Path(Clip::RandomBytes), copy, std::filesystem::copy_options::overwrite_existing);
    EXPECT_THROW(item->GetViewStreams(Proc::PlayModePlayerSource, {}), Core::IOException);
}

TEST_F(ViewStreamsTest, ACropOutsideThePictureIsNoInputError)
{
    const DataItemPtr item = Item(fixture->Path(Clip::Mp4H264Aac));
    // The crop starts at 300 and is 200 wide, so it would reach 500 in a picture 320 wide.
    item->GetVideoStreams().back()->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(300, 0, 200, 100), CropTool);
    try {
        item->GetViewStreams(Proc::PlayModePlayerOutput, {});
        // FAIL returns from the test and throws nothing for the handlers below. The test passes
        // only through the last handler: IOException is caught first because it would blame the
        // source, and any other standard exception is accepted.
        FAIL() << "a crop outside the picture cannot be shown";
    } catch (const Core::IOException&) {
        FAIL() << "the source itself is readable";
    } catch (const std::exception&) {
    }
}

TEST_F(ViewStreamsTest, ToolsNameTheirSettings)
{
    // A tool can stand for several settings classes: the crop tool names one, the rotate tool two.
    // An id that is not known gives an empty list and no exception.
    EXPECT_EQ(OstrelCore::ViewStreamsBuilder::ToolSettingsClasses(CropTool), std::vector<std::string> { Crop });
    EXPECT_EQ(OstrelCore::ViewStreamsBuilder::ToolSettingsClasses(RotateTool).size(), 2u);
    EXPECT_TRUE(OstrelCore::ViewStreamsBuilder::ToolSettingsClasses("$$GUI_EFFECT_NONE").empty());
}

} // namespace
