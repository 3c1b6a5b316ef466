/*
 * Converts short clips with edits such as cuts, crops, turns, colour looks, watermarks and volume,
 * then probes or decodes the outputs to see that each edit took effect. An edit is a settings
 * object placed on the item before Convert: cuts go on the item's model, picture edits on its
 * first video stream through OnVideo, and volume on its first audio stream. Edits that cannot be
 * done must fail with a particular error code and leave no output file. Subtitle extraction is
 * tested on a Transcoder directly, without Convert.
 */
#include "TranscoderTestSupport.h"

#include "media/ProcessingApi/TranscodingErrors.h"
#include "media/ProcessingSettings/SettingsEffectColorFilter.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFlip.h"
#include "media/ProcessingSettings/SettingsEffectMagicEnhance.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "media/ProcessingSettings/SettingsFilterAudioVolume.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "media/ProcessingSettings/SettingsResizer.h"
#include "media/ProcessingSettings/SettingsWatermarkMixer.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

class TranscoderEditsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    // Converts the items in one run; the run's result.
    Transcoder::TranscondingResult Convert(const std::vector<DataItemPtr>& items)
    {
        return ConvertInOneRun(items, work.filePath("temp").toStdString());
    }

    std::string Out(const char* name) const { return folder.filePath(name).toStdString(); }

    // Times are in microseconds: 200000 to 600000 keeps 0.4 seconds. The cut is set on the item's
    // model and not on a single stream, so it applies to sound and picture alike.
    static void Cut(const DataItemPtr& item, avTime start, avTime end)
    {
        item->GetModelItemWithStreams()->SetSettings(
            std::make_shared<Proc::SettingsFilterCutController>(start, end, INT64_MIN, false));
    }

    // Shared by the tests of a suite and made again for each suite derived from this class, since
    // googletest runs the suite setup for those too.
    static std::unique_ptr<MediaFixture> fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

std::unique_ptr<MediaFixture> TranscoderEditsTest::fixture;

TEST_F(TranscoderEditsTest, CutKeepsTheRangeWithSoundAndPictureTogether)
{
    const DataItemPtr item
        = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mkv_h264_same"), Out("cut.mkv"));
    Cut(item, 200000, 600000);
    ASSERT_TRUE(Convert({ item }).success) << item->GetProcessingError().GetErrorDescription();

    const ProbedFile out = MediaProbe::Probe(Out("cut.mkv"));
    const std::optional<ProbedStream> video = out.FirstOf("video");
    const std::optional<ProbedStream> audio = out.FirstOf("audio");
    ASSERT_TRUE(video && audio);
    // The tolerance is just over one frame, which lasts 0.04 s at 25 frames a second.
    EXPECT_NEAR(video->seconds, 0.4, 0.041);
    EXPECT_NEAR(audio->seconds, 0.4, 0.041);
    // Equal lengths alone would not show that the tracks belong together: sound cut at another
    // point would have the right length too. Their starts must also lie less than a frame apart.
    EXPECT_NEAR(video->startSeconds, audio->startSeconds, 0.03);
    // 0.4 s at 25 frames a second.
    const DecodedVideo frames = MediaProbe::DecodeVideo(Out("cut.mkv"));
    ASSERT_FALSE(frames.frames.empty());
    EXPECT_EQ(frames.frames.size(), 10u);
}

// Segments saved as separate files come as one copy of the item per segment, each with its cut
// and its "<name>_<number>" destination.
TEST_F(TranscoderEditsTest, SegmentsAsSeparateFilesGetTheirOwnLengths)
{
    const DataItemPtr source
        = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), Out("clip.mp4"));
    const std::vector<std::pair<avTime, avTime>> segments = { { 0, 300000 }, { 500000, 1000000 } };
    std::vector<DataItemPtr> copies;
    for (size_t i = 0; i < segments.size(); ++i) {
        // Each copy carries its own cut and destination. The source item serves only as the
        // pattern and is not part of the run.
        DataItemPtr copy = source->Clone(false);
        Cut(copy, segments[i].first, segments[i].second);
        // Numbers start at 1, so segment 0 is written to "clip_1.mp4".
        copy->SetDestinationPath(ioPath(Out(("clip_" + std::to_string(i + 1) + ".mp4").c_str())));
        copies.push_back(copy);
    }
    const Transcoder::TranscondingResult result = Convert(copies);
    ASSERT_TRUE(result.success);
    ASSERT_EQ(result.outputs.size(), 2u);
    const std::optional<ProbedStream> first = MediaProbe::Probe(Out("clip_1.mp4")).FirstOf("video");
    const std::optional<ProbedStream> second = MediaProbe::Probe(Out("clip_2.mp4")).FirstOf("video");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->seconds, 0.3, 0.041);
    EXPECT_NEAR(second->seconds, 0.5, 0.041);
    // The source's own destination must stay unused, since only the copies were converted.
    EXPECT_FALSE(QFile::exists(folder.filePath("clip.mp4")));
}

struct EditCase {
    const char* name;
    // Places the settings on a fresh item; it runs before the conversion starts.
    std::function<void(const DataItemPtr&)> edit;
    // The expected size of the output, from a source of 320x240.
    int width;
    int height;
};

void PrintTo(const EditCase& c, std::ostream* out)
{
    *out << c.name;
}

class TranscoderPictureEditTest : public TranscoderEditsTest, public ::testing::WithParamInterface<EditCase> { };

TEST_P(TranscoderPictureEditTest, ShapesThePicture)
{
    const DataItemPtr item
        = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), Out("out.mp4"));
    GetParam().edit(item);
    ASSERT_TRUE(Convert({ item }).success) << item->GetProcessingError().GetErrorDescription();
    const std::optional<ProbedStream> video = MediaProbe::Probe(Out("out.mp4")).FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->width, GetParam().width);
    EXPECT_EQ(video->height, GetParam().height);
    // A picture edit must leave the length at the source's 1 second, within one frame.
    EXPECT_NEAR(video->seconds, 1.0, 0.041);
}

// Takes the first video stream, so the item must have one. Calling it again with another kind of
// settings adds an edit, which is how the combined cases below are built.
void OnVideo(const DataItemPtr& item, const std::shared_ptr<Proc::Settings>& settings)
{
    item->GetVideoStreams().front()->SetSettings(settings, std::string());
}

INSTANTIATE_TEST_SUITE_P(Edits, TranscoderPictureEditTest,
    ::testing::Values(EditCase { "Crop",
                          [](const DataItemPtr& item) {
                              // A crop of 160x120 whose corner is at 40, 20; it lies wholly inside
                              // the 320x240 source.
                              OnVideo(item, std::make_shared<Proc::SettingsEffectCrop>(40, 20, 160, 120));
                          },
                          160, 120 },
        EditCase { "QuarterTurn",
            [](const DataItemPtr& item) { OnVideo(item, std::make_shared<Proc::SettingsEffectTranspose>(90)); }, 240,
            320 },
        EditCase { "HalfTurnAndFlip",
            [](const DataItemPtr& item) {
                // A half turn keeps width and height, and so does the flip, so the size stays
                // 320x240.
                OnVideo(item, std::make_shared<Proc::SettingsEffectTranspose>(180));
                auto flip = std::make_shared<Proc::SettingsEffectFlip>();
                flip->SetHorizontalFlip(true);
                OnVideo(item, flip);
            },
            320, 240 },
        EditCase { "CropThenTurn",
            [](const DataItemPtr& item) {
                // The crop comes first: 200x100 turned by 270 degrees gives 100x200. Turning first
                // and cropping afterwards would give 200x100, so the expected size also fixes the
                // order of the two.
                OnVideo(item, std::make_shared<Proc::SettingsEffectCrop>(0, 0, 200, 100));
                OnVideo(item, std::make_shared<Proc::SettingsEffectTranspose>(270));
            },
            100, 200 },
        // The upscaling tool's resizer with the plain implementation and a factor.
        EditCase { "ResizerTwice",
            [](const DataItemPtr& item) {
                auto resizer = std::make_shared<Proc::SettingsResizer>();
                resizer->mode = 1;
                // A factor of 2.0 takes 320x240 to 640x480.
                resizer->SetCustomScale(2.0);
                OnVideo(item, resizer);
            },
            640, 480 }),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

struct ColourMeans {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
};

// Each pixel adds its share of the mean directly: two pixels with red 100 and 200 add 50 and 100,
// giving 150. For an empty frame the loops do not run and the means stay 0.
ColourMeans MeansOf(const QImage& frame)
{
    ColourMeans means;
    const double count = double(frame.width()) * frame.height();
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor colour = frame.pixelColor(x, y);
            means.red += colour.red() / count;
            means.green += colour.green() / count;
            means.blue += colour.blue() / count;
        }
    }
    return means;
}

struct ColourCase {
    const char* name;
    std::function<void(const DataItemPtr&)> edit;
    // Holds for the look's colour means whatever the picture was.
    std::function<bool(const ColourMeans&)> toned;
};

void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << c.name;
}

class TranscoderColourEditTest : public TranscoderEditsTest, public ::testing::WithParamInterface<ColourCase> {
protected:
    // An empty edit converts the clip as it is, for comparison. The name must differ between calls
    // within one test, as the outputs share a folder. Only the first decoded frame is measured.
    ColourMeans ConvertedMeans(const std::function<void(const DataItemPtr&)>& edit, const char* name)
    {
        const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), Out(name));
        if (edit) {
            edit(item);
        }
        // Not an assertion, because googletest's fatal assertions can only be used in functions
        // returning void. A failed conversion is recorded and the code goes on to decode.
        EXPECT_TRUE(Convert({ item }).success) << item->GetProcessingError().GetErrorDescription();
        const DecodedVideo video = MediaProbe::DecodeVideo(Out(name));
        // Without any frame the means are all 0 instead of front() being called on an empty list.
        return video.frames.empty() ? ColourMeans {} : MeansOf(video.frames.front());
    }
};

TEST_P(TranscoderColourEditTest, TintsThePicture)
{
    const ColourMeans plain = ConvertedMeans(nullptr, "plain.mp4");
    const ColourMeans edited = ConvertedMeans(GetParam().edit, "edited.mp4");
    // The unedited picture must fail the same check; if it passed, the check would say nothing
    // about the look.
    EXPECT_FALSE(GetParam().toned(plain));
    EXPECT_TRUE(GetParam().toned(edited)) << edited.red << " " << edited.green << " " << edited.blue;
}

// The type is captured by value, so the returned function stays valid after this call, and it
// makes new settings for each item it is applied to.
std::function<void(const DataItemPtr&)> ColourFilter(int type)
{
    return [type](const DataItemPtr& item) {
        auto look = std::make_shared<Proc::SettingsEffectColorFilter>();
        look->filterType = type;
        OnVideo(item, look);
    };
}

// The distance between the strongest and the weakest channel mean: 120, 100 and 90 give 30, and an
// even grey gives 0.
double Spread(const ColourMeans& m)
{
    return std::max({ m.red, m.green, m.blue }) - std::min({ m.red, m.green, m.blue });
}

// Both edits use the same settings class with a different field switched on. Spread serves as the
// measure: balancing must bring the channel means closer together than in the plain picture, and
// enhancing must drive them further apart.
TEST_F(TranscoderColourEditTest, WhiteBalanceEvensAndEnhanceDeepensTheColours)
{
    const ColourMeans plain = ConvertedMeans(nullptr, "plain.mp4");
    const ColourMeans balanced = ConvertedMeans(
        [](const DataItemPtr& item) {
            auto enhance = std::make_shared<Proc::SettingsEffectMagicEnhance>();
            enhance->autoWhiteBalance = 1;
            OnVideo(item, enhance);
        },
        "balanced.mp4");
    const ColourMeans enhanced = ConvertedMeans(
        [](const DataItemPtr& item) {
            auto enhance = std::make_shared<Proc::SettingsEffectMagicEnhance>();
            enhance->magicEnhance = 1;
            OnVideo(item, enhance);
        },
        "enhanced.mp4");
    EXPECT_LT(Spread(balanced), Spread(plain));
    EXPECT_GT(Spread(enhanced), Spread(plain));
}

bool Brown(const ColourMeans& m)
{
    return m.red > m.green && m.green > m.blue && m.blue < 0.6 * m.red;
}

// Type 5 has to leave red as the weakest channel. Types 33 and 7 are held to the same brown check.
INSTANTIATE_TEST_SUITE_P(Looks, TranscoderColourEditTest,
    ::testing::Values(ColourCase { "ElGreco", ColourFilter(5),
                          [](const ColourMeans& m) { return m.red < m.green && m.red < m.blue; } },
        ColourCase { "Wood", ColourFilter(33), Brown }, ColourCase { "OtherTypeIsWood", ColourFilter(7), Brown }),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST_F(TranscoderEditsTest, CropOutsideThePictureFailsTheItem)
{
    const DataItemPtr item
        = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), Out("out.mp4"));
    // Starting at 300 and 160 wide, the crop would reach 460 in a picture only 320 wide. It must
    // be refused, not narrowed to the 20 columns that remain.
    OnVideo(item, std::make_shared<Proc::SettingsEffectCrop>(300, 0, 160, 120));
    EXPECT_FALSE(Convert({ item }).success);
    EXPECT_EQ(item->GetStatus(), DataItemStatusFailed);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::TARGET_AREA_BEYOND_FRAME);
    EXPECT_FALSE(QFile::exists(folder.filePath("out.mp4")));
}

TEST_F(TranscoderEditsTest, WatermarkIsLaidOverThePicture)
{
    const DataItemPtr item
        = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), Out("out.mp4"));
    const auto mixer = RedWatermark();
    OnVideo(item, mixer);
    ASSERT_TRUE(Convert({ item }).success) << item->GetProcessingError().GetErrorDescription();

    const DecodedVideo video = MediaProbe::DecodeVideo(Out("out.mp4"));
    // Every frame, the last one too.
    EXPECT_EQ(video.frames.size(), 25u);
    ASSERT_FALSE(video.frames.empty());
    // The two points lie in the same row, one within the mark and one to its left. Encoding is
    // lossy, so the mark is recognised by strong red and weak green instead of an exact colour.
    const QColor inside = video.frames.front().pixelColor(232, 124);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 60);
    const QColor outside = video.frames.front().pixelColor(180, 124);
    // Shows that the red is confined to the mark and does not cover the whole picture.
    EXPECT_FALSE(outside.red() > 200 && outside.green() < 60);
    // The overlay picture made for the run is gone with it.
    EXPECT_TRUE(QDir(work.filePath("temp")).isEmpty());
}

// A watermark of more pixels than any watermark may have is refused with why, not decoded again
// into gigabytes.
TEST_F(TranscoderEditsTest, AWatermarkPictureTooLargeIsRefused)
{
    const DataItemPtr item
        = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp4_h264_same"), Out("out.mp4"));
    constexpr int Width = 6400;
    constexpr int Height = 6300;
    // 6400 * 6300 is 40,320,000 pixels. Should the limit be raised above that, this stops the
    // build instead of letting the test try a picture that is allowed.
    static_assert(std::int64_t(Width) * Height > Proc::SettingsWatermarkMixer::MaxPicturePixels, "over the bound");
    // Three bytes a pixel, about 121 MB, all zero.
    std::vector<uint8_t> pixels(size_t(Width) * Height * 3, 0);
    const uint8_t* planes[] = { pixels.data() };
    const int strides[] = { Width * 3 };
    auto mixer = std::make_shared<Proc::SettingsWatermarkMixer>();
    mixer->SetImage(Proc::DataVideoFF::Create(PIX_FMT_RGB24, Width, Height, 1, 1, planes, strides), 64, 48);
    // clear() alone keeps the capacity; the request to shrink lets the large buffer go before the
    // conversion runs.
    pixels.clear();
    pixels.shrink_to_fit();
    mixer->enabled = true;
    OnVideo(item, mixer);
    EXPECT_FALSE(Convert({ item }).success);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::INVALID_FRAME_PARAMETERS);
    // The description is checked besides the code, so that the user is told that the size is the
    // reason.
    EXPECT_NE(item->GetProcessingError().GetErrorDescription().find("too large"), std::string::npos)
        << item->GetProcessingError().GetErrorDescription();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Out("out.mp4"))));
}

TEST_F(TranscoderEditsTest, SilencedAudioIsSilent)
{
    const DataItemPtr item = MakeItem(fixture->Path(Clip::Mp4H264Aac), CataloguePreset("mp3_128"), Out("out.mp3"));
    item->GetAudioStreams().front()->SetSettings(std::make_shared<Proc::SettingsFilterAudioVolume>(0.0, false), "");
    ASSERT_TRUE(Convert({ item }).success);
    const DecodedAudio audio = MediaProbe::DecodeAudio(Out("out.mp3"), 0);
    // With no samples the peak would stay 0 and the test would pass without having heard anything.
    ASSERT_FALSE(audio.samples.empty());
    float peak = 0;
    for (float sample : audio.samples) {
        // Uses the absolute value, since a sample can swing below zero as far as above it.
        peak = std::max(peak, std::fabs(sample));
    }
    // Not compared with exact zero, which leaves room for small residues of the lossy codec.
    EXPECT_LT(peak, 0.001f);
}

// A sound format asked of a file without sound fails for that reason, whether the file is a
// picture or a silent video; nothing is written.
TEST_F(TranscoderEditsTest, ASoundFormatFromAFileWithoutSoundSaysItHasNoSound)
{
    VideoSpec silent;
    // With no audio tracks the generated clip is the silent video of the list below; the other two
    // sources are still pictures.
    silent.audioTracks = 0;
    for (const std::string& source : { fixture->Path(Clip::Png), fixture->Path(Clip::Jpeg), fixture->Make(silent) }) {
        const DataItemPtr item = MakeItem(source, CataloguePreset("mp3_128"), Out("sound.mp3"));
        EXPECT_FALSE(Convert({ item }).success) << source;
        EXPECT_EQ(item->GetProcessingError().GetErrorCode(), Proc::NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET)
            << source << ": " << item->GetProcessingError().GetErrorDescription();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Out("sound.mp3")))) << source;
    }
}

TEST_F(TranscoderEditsTest, LosslessCopiesThePictureUnchanged)
{
    const std::string source = fixture->Path(Clip::Mp4H264Aac);
    const DataItemPtr item = MakeItem(source, CataloguePreset("mkv_h264_1080p"), Out("copy.mkv"));
    // The box would enlarge the picture, so this preset must encode even in lossless mode.
    item->SetTranscodingFeatures(TranscodingFeaturesHyperpass);
    // This preset keeps the source's size, so nothing stands in the way of copying the stream.
    // Both items go through one run, which shows that the choice between copying and encoding is
    // made per item.
    const DataItemPtr same = MakeItem(source, CataloguePreset("mkv_h264_same"), Out("same.mkv"));
    same->SetTranscodingFeatures(TranscodingFeaturesHyperpass);
    ASSERT_TRUE(Convert({ item, same }).success);

    const std::optional<ProbedStream> enlarged = MediaProbe::Probe(Out("copy.mkv")).FirstOf("video");
    ASSERT_TRUE(enlarged);
    // A copied stream would still be 320 wide, so 1920 proves that the picture was encoded.
    EXPECT_EQ(enlarged->width, 1920);
    const DecodedVideo original = MediaProbe::DecodeVideo(source);
    const DecodedVideo copied = MediaProbe::DecodeVideo(Out("same.mkv"));
    // Checked before the frames, so that the last ones compared below are the same frame of each
    // clip.
    ASSERT_EQ(copied.frames.size(), original.frames.size());
    // Exact equality of the pixels holds only for a copied stream; encoding the picture again with
    // loss would alter it.
    EXPECT_EQ(copied.frames.front(), original.frames.front());
    EXPECT_EQ(copied.frames.back(), original.frames.back());
}

TEST_F(TranscoderEditsTest, SubtitleTrackIsExtractedAsText)
{
    const DataItemPtr item
        = MakeItem(fixture->Path(Clip::MkvTwoAudioSubtitle), CataloguePreset("mp4_h264_same"), Out("x.mp4"));
    ASSERT_EQ(item->GetSubtitleStreamsInfo().size(), 1u);
    // The stream is addressed by the id the item reports, not by its position among the subtitle
    // tracks.
    const std::uint32_t stream = item->GetSubtitleStreamsInfo().front().streamId;
    const std::vector<SubtitleCue> expected = MediaProbe::ReadSubtitles(fixture->Path(Clip::MkvTwoAudioSubtitle));

    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString()));
    TranscoderRecorder recorder(transcoder);
    // Extraction is given a clone, so the item itself can be cloned again for the second run
    // below.
    transcoder.ExtractSubtitles(item->Clone(true), stream, ioPath(Out("x_English.srt")), "srt");
    ASSERT_TRUE(recorder.WaitForResults(1));
    EXPECT_TRUE(recorder.Results().front().success);
    const std::vector<SubtitleCue> cues = MediaProbe::ReadSubtitles(Out("x_English.srt"));
    // The expected cues come from reading the source directly, so the number of cues and the first
    // text are compared with what the track really holds.
    ASSERT_EQ(cues.size(), expected.size());
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.front().text, expected.front().text);

    // A format that holds no subtitles ends the run with a failure and writes nothing.
    transcoder.ExtractSubtitles(item->Clone(true), stream, ioPath(Out("x_English.txt")), "txt");
    // The recorder keeps counting over both runs on the same transcoder, so the second result is
    // awaited as number 2 and read at index 1.
    ASSERT_TRUE(recorder.WaitForResults(2));
    EXPECT_FALSE(recorder.Results().at(1).success);
    EXPECT_FALSE(QFile::exists(folder.filePath("x_English.txt")));
}

} // namespace
