/*
 * Checks picture stabilising from the mapping of settings to vid.stab options up to finished
 * conversions. A stabilised run has two passes: the first looks at the frames and writes its
 * findings to a file in the temporary folder, the second reads them and moves the pictures. That
 * is why so many tests end by asking whether the folder is empty. Shaking is measured by
 * MeanMotion, which decodes a file, turns each frame into Edges and lets Motion find the shift
 * between neighbours. Results are compared with the shaky source clip, whose own motion is
 * measured once per suite.
 */
#include "EngineTestSupport.h"
#include "TranscoderTestSupport.h"

#include "media/OstrelCore/Transcoder/PresetEncoding.h"
#include "media/OstrelCore/Transcoder/ProcessingFilterMapper.h"
#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"
#include "media/ProcessingSettings/SettingsEffectMagicEnhance.h"
#include "media/ProcessingSettings/SettingsEffectStabilizer.h"
#include "media/ProcessingSettings/SettingsFilterCutController.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <limits>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;
using Stabilizer = Proc::SettingsEffectStabilizer;

// Each pass needs its own filter, so one without the other is no use. The lookup gives null for a
// filter that libavfilter was built without.
bool HasVidStab()
{
    return avfilter_get_by_name("vidstabdetect") && avfilter_get_by_name("vidstabtransform");
}

Proc::SettingsEditStreamPtr VideoEdit(std::shared_ptr<Stabilizer> settings)
{
    const auto edit = Proc::SettingsEditStream::Create(Proc::SettingsEditStream::KIND_VIDEO, 0);
    edit->SetSettings(settings, "");
    return edit;
}

OstrelCore::PresetEncoding VideoPreset()
{
    OstrelCore::PresetEncoding preset;
    preset.hasVideo = true;
    return preset;
}

// The edges of a picture: how much its grey level changes to the next pixel across and down.
// Unlike the grey levels themselves they ignore the slight tint the pattern gives each frame.
struct Edges {
    // The values are sized from width and height, which works because those two members are
    // declared, and so initialised, before it.
    explicit Edges(const QImage& image)
        : width(image.width())
        , height(image.height())
        , values(size_t(width) * height)
    {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        std::vector<int> grey(values.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                grey[size_t(y) * width + x] = qGray(rgb.pixel(x, y));
            }
        }
        // Both loops stop one short because each value needs a neighbour to the right and one
        // below. The last row and column stay 0. With grey 10 here, 50 to the right and 30 below,
        // the value is 40 + 20 = 60.
        for (int y = 0; y + 1 < height; ++y) {
            for (int x = 0; x + 1 < width; ++x) {
                const size_t at = size_t(y) * width + x;
                values[at] = std::abs(grey[at + 1] - grey[at]) + std::abs(grey[at + width] - grey[at]);
            }
        }
    }
    // Makes no range check; Motion chooses its margins so that every shifted position stays inside
    // the picture.
    int At(int x, int y) const { return values[size_t(y) * width + x]; }
    int width;
    int height;
    std::vector<int> values;
};

// How far the content moved from one picture to the next: the shift that matches the edges best
// over the part below the counter band.
double Motion(const Edges& a, const Edges& b, int range)
{
    // The margins are wider than the largest shift, so x + dx and y + dy cannot leave the picture.
    // At 320 by 240 with a range of 12, the area runs from 20 to 300 across and from 80 to 220
    // down.
    const int left = range + 8;
    const int right = a.width - range - 8;
    const int top = a.height / 4 + range + 8;
    const int bottom = a.height - range - 8;
    // Starts at the largest value so that the first shift tried is taken. If the picture were too
    // small for the margins, all sums would be 0 and that first shift, a full range up and left,
    // would be the answer.
    long best = std::numeric_limits<long>::max();
    int bestX = 0;
    int bestY = 0;
    for (int dy = -range; dy <= range; ++dy) {
        for (int dx = -range; dx <= range; ++dx) {
            long difference = 0;
            // Takes every second pixel both ways, a quarter of the work. Each shift is summed over
            // the same positions of the first picture, so the sums compare without dividing.
            for (int y = top; y < bottom; y += 2) {
                for (int x = left; x < right; x += 2) {
                    difference += std::abs(a.At(x, y) - b.At(x + dx, y + dy));
                }
            }
            if (difference < best) {
                best = difference;
                bestX = dx;
                bestY = dy;
            }
        }
    }
    // The straight distance, so 3 across and 4 down count as 5. A movement larger than the range
    // cannot be found and comes out as some shift within it.
    return std::hypot(bestX, bestY);
}

// The mean movement between neighbouring frames of a file's video.
double MeanMotion(const std::string& path)
{
    const DecodedVideo video = MediaProbe::DecodeVideo(path);
    EXPECT_GT(video.frames.size(), 10u) << path;
    // The check above only records a failure, so this keeps front() off an empty list and the
    // division below off zero.
    if (video.frames.size() < 2) {
        return 0.0;
    }
    double total = 0.0;
    Edges previous(video.frames.front());
    for (size_t i = 1; i < video.frames.size(); ++i) {
        Edges current(video.frames[i]);
        total += Motion(previous, current, 12);
        // Moves the edges on so that each frame is worked out once, though it takes part in two
        // comparisons.
        previous = std::move(current);
    }
    // There is one movement fewer than there are frames: 50 frames give 49.
    return total / double(video.frames.size() - 1);
}

// --- How the panel's values reach the filters ---

struct MappingCase {
    const char* name;
    int accuracy;
    int shakiness;
    int stepSize;
    int smoothing;
    // A plain number rather than the enum, so that cases can also give values outside it, such as
    // 7 or -1.
    int zooming;
    // The options are compared as a list, so their order counts as well as their names and values.
    Options detect;
    Options transform;
};

class StabilizerMappingTest : public ::testing::TestWithParam<MappingCase> { };

TEST_P(StabilizerMappingTest, MapsSettingsToTheTwoPasses)
{
    const MappingCase& c = GetParam();
    const auto settings = std::make_shared<Stabilizer>(
        true, c.accuracy, c.shakiness, c.stepSize, c.smoothing, Stabilizer::OptimalZooming(c.zooming));
    const auto result = OstrelCore::ProcessingFilterMapper::Map(
        VideoEdit(settings), nullptr, { 320, 240 }, VideoPreset(), ioPath(), false);

    // The first pass is no step of its own in the list. It hangs on the transform step as its
    // analysis.
    ASSERT_EQ(result.video.size(), 1u);
    const Proc::FilterStep& step = result.video.front();
    EXPECT_EQ(step.name, "vidstabtransform");
    EXPECT_EQ(step.options, c.transform);
    ASSERT_TRUE(step.analysis);
    EXPECT_EQ(step.analysis->name, "vidstabdetect");
    EXPECT_EQ(step.analysis->options, c.detect);
    // Both passes must use the same file: detect takes its path as "result", transform as "input".
    // The path itself is not among the options compared above, so these names are what the engine
    // has to go by.
    EXPECT_EQ(step.analysis->resultOption, "result");
    EXPECT_EQ(step.analysis->inputOption, "input");
}

// Numbers out of range go to the nearest limit: 40 becomes 15 and -3 becomes 1. Zooming does not:
// both 7 and -1 turn into 1, although 2 is the highest valid value.
INSTANTIATE_TEST_SUITE_P(Values, StabilizerMappingTest,
    ::testing::Values(
        MappingCase { "Defaults", 15, 5, 6, 15, 1, { { "shakiness", "5" }, { "accuracy", "15" }, { "stepsize", "6" } },
            { { "smoothing", "15" }, { "optzoom", "1" } } },
        MappingCase { "Lowest", 1, 1, 1, 1, 0, { { "shakiness", "1" }, { "accuracy", "1" }, { "stepsize", "1" } },
            { { "smoothing", "1" }, { "optzoom", "0" } } },
        MappingCase { "Highest", 15, 10, 32, 1000, 2,
            { { "shakiness", "10" }, { "accuracy", "15" }, { "stepsize", "32" } },
            { { "smoothing", "1000" }, { "optzoom", "2" } } },
        MappingCase { "AboveTheRanges", 40, 20, 99, 5000, 7,
            { { "shakiness", "10" }, { "accuracy", "15" }, { "stepsize", "32" } },
            { { "smoothing", "1000" }, { "optzoom", "1" } } },
        MappingCase { "BelowTheRanges", -3, 0, 0, -5, -1,
            { { "shakiness", "1" }, { "accuracy", "1" }, { "stepsize", "1" } },
            { { "smoothing", "1" }, { "optzoom", "1" } } }),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

// The numbers are those of an enabled case; only the first argument, false, keeps the filter out.
TEST(StabilizerMapping, ReferenceDefaultsAddNoFilter)
{
    const auto result = OstrelCore::ProcessingFilterMapper::Map(
        VideoEdit(std::make_shared<Stabilizer>(false, 15, 5, 6, 15, Stabilizer::Static)), nullptr, { 320, 240 },
        VideoPreset(), ioPath(), false);
    EXPECT_TRUE(result.video.empty());
}

// --- Conversions ---

class StabilizerConversionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fixture = std::make_unique<MediaFixture>();
        VideoSpec spec;
        // At 25 frames per second this is 50 frames, a number the tests below count on.
        spec.seconds = 2.0;
        spec.audioTracks = 1;
        spec.shakePixels = 6;
        spec.shakeSeed = 7;
        spec.fileName = "shaky.mp4";
        shaky = fixture->Make(spec);
        // A negative value means not measured yet. It is set again for every suite, since the
        // derived suites share the variable.
        shakyMotion = -1.0;
    }
    static void TearDownTestSuite() { fixture.reset(); }

    // A skip in SetUp keeps the test body from running, so the tests need no check of their own.
    void SetUp() override
    {
        if (!HasVidStab()) {
            GTEST_SKIP() << "this libavfilter has no vid.stab filters";
        }
        temporary = work.filePath("temp").toStdString();
    }

    std::string Out(const char* name) const { return folder.filePath(name).toStdString(); }

    DataItemPtr StabilisedItem(const std::string& source, const char* output, const char* preset = "mp4_h264_same")
    {
        const DataItemPtr item = MakeItem(source, CataloguePreset(preset), Out(output));
        // Every video stream gets the stabiliser, with the values of the "Defaults" mapping case
        // apart from the zooming.
        for (const auto& edit : item->GetVideoStreams()) {
            edit->SetSettings(std::make_shared<Stabilizer>(true, 15, 5, 6, 15, Stabilizer::Static), "");
        }
        return item;
    }

    Transcoder::TranscondingResult Convert(const std::vector<DataItemPtr>& items)
    {
        return ConvertInOneRun(items, temporary, &progress);
    }

    // Decoding and comparing all frames is slow, so the first test that asks pays for it and the
    // others reuse the number. A mean of distances is never negative, so it cannot be mistaken for
    // the marker.
    static double ShakyMotion()
    {
        if (shakyMotion < 0) {
            shakyMotion = MeanMotion(shaky);
        }
        return shakyMotion;
    }

    bool TemporaryIsEmpty() const { return FilesIn(temporary).empty(); }

    // The stabiliser's job as the builder would make it, for running on the engine directly.
    Proc::TranscodeJob EngineJob(const std::string& output) const
    {
        // The filters come from the real mapper, so these jobs run the same two passes as an item
        // would. Tests change the returned job where they need other inputs, outputs or encoders.
        Proc::TranscodeJob job;
        job.inputs = { InputOf(shaky) };
        job.muxer = "mp4";
        job.outputPaths = { ioPath(output) };
        job.video.encoder = "libx264";
        job.audio.encoder = "aac";
        job.videoFilters = OstrelCore::ProcessingFilterMapper::Map(
            VideoEdit(std::make_shared<Stabilizer>(true, 15, 5, 6, 15, Stabilizer::Static)), nullptr, { 320, 240 },
            VideoPreset(), ioPath(), false)
                               .video;
        return job;
    }

    static std::unique_ptr<MediaFixture> fixture;
    static std::string shaky;
    static double shakyMotion;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
    std::string temporary;
    std::vector<std::pair<int, int>> progress;
};

std::unique_ptr<MediaFixture> StabilizerConversionTest::fixture;
std::string StabilizerConversionTest::shaky;
// Only a placeholder: 0.0 would pass for a measured value, so the suite's set-up has to replace it
// before any test reads it.
double StabilizerConversionTest::shakyMotion = 0.0;

TEST_F(StabilizerConversionTest, StabilisedClipShakesClearlyLess)
{
    const DataItemPtr item = StabilisedItem(shaky, "steady.mp4");
    ASSERT_TRUE(Convert({ item }).success) << item->GetProcessingError().GetErrorDescription();

    const double before = ShakyMotion();
    const double after = MeanMotion(Out("steady.mp4"));
    // Without a real shake in the source, the comparison below would prove nothing.
    EXPECT_GT(before, 4.0) << "the source is meant to shake";
    // With 5 px of movement before, for example, less than 2 px may be left.
    EXPECT_LT(after, before * 0.4) << "before " << before << " px, after " << after << " px";
    EXPECT_NEAR(DurationOf(Out("steady.mp4")), 2.0, 0.05);
    const DecodedVideo output = MediaProbe::DecodeVideo(Out("steady.mp4"));
    ASSERT_EQ(output.frames.size(), 50u);
    for (size_t i = 0; i < output.frames.size(); ++i) {
        // The number is read from the picture itself, so a frame dropped, doubled or out of place
        // in the second pass shows up.
        EXPECT_EQ(TestPattern::FrameNumberOf(output.frames[i]), int(i)) << "every frame once, in order";
    }
    EXPECT_TRUE(TemporaryIsEmpty()) << "the first pass's file is left behind";
}

// The white balance works on RGB pictures and hands RGB on; vid.stab (1.1) stops the program on
// packed RGB, so the stabiliser must be given pictures it takes.
TEST_F(StabilizerConversionTest, AClipWhoseLookWorksInRgbIsStabilisedToo)
{
    const DataItemPtr item = StabilisedItem(shaky, "balanced.mp4");
    for (const auto& edit : item->GetVideoStreams()) {
        auto balance = std::make_shared<Proc::SettingsEffectMagicEnhance>();
        balance->autoWhiteBalance = 1;
        // Set on the edit that already holds the stabiliser. Both have to stay in force, or the
        // check on the motion below would fail.
        edit->SetSettings(balance, "");
    }
    ASSERT_TRUE(Convert({ item }).success) << item->GetProcessingError().GetErrorDescription();
    EXPECT_LT(MeanMotion(Out("balanced.mp4")), ShakyMotion() * 0.4);
    EXPECT_TRUE(TemporaryIsEmpty());
}

TEST_F(StabilizerConversionTest, ProgressRunsSteadilyThroughBothPasses)
{
    ASSERT_TRUE(Convert({ StabilisedItem(shaky, "steady.mp4") }).success);
    ASSERT_FALSE(progress.empty());
    bool firstHalf = false;
    bool secondHalf = false;
    for (size_t i = 0; i < progress.size(); ++i) {
        // The first pass is expected to fill the reports below 50 and the second those above.
        // Exactly 50 counts for neither, so each half needs a report of its own.
        firstHalf = firstHalf || (progress[i].first > 0 && progress[i].first < 50);
        secondHalf = secondHalf || (progress[i].first > 50 && progress[i].first < 100);
        // Progress may stand still but never go back, not even where the second pass starts.
        if (i > 0) {
            EXPECT_GE(progress[i].first, progress[i - 1].first) << "at report " << i;
        }
    }
    EXPECT_TRUE(firstHalf && secondHalf);
    EXPECT_EQ(progress.back(), std::make_pair(100, 0));
}

TEST_F(StabilizerConversionTest, StreamCopyIsNeverChosenWhenStabilising)
{
    const Conf::IPresetPtr preset = CataloguePreset("mkv_h264_same");
    const DataItemPtr plain = MakeItem(shaky, preset, Out("plain.mkv"));
    // Shows first that this source and preset do allow a copy, so the refusal below can only come
    // from the stabiliser.
    ASSERT_TRUE(OstrelCore::StreamCopyCheck::CanCopyInto(*plain, *preset));

    const DataItemPtr item = StabilisedItem(shaky, "steady.mkv", "mkv_h264_same");
    EXPECT_FALSE(OstrelCore::StreamCopyCheck::CanCopyInto(*item, *preset));
    item->SetTranscodingFeatures(TranscodingFeaturesHyperpass);
    ASSERT_TRUE(Convert({ item }).success) << item->GetProcessingError().GetErrorDescription();
    const DecodedVideo source = MediaProbe::DecodeVideo(shaky);
    const DecodedVideo output = MediaProbe::DecodeVideo(Out("steady.mkv"));
    ASSERT_EQ(output.frames.size(), source.frames.size());
    // Any new encoding may change the pixels, so this rules out a copy and no more. That the
    // picture is steadier is shown by the motion tests.
    EXPECT_NE(output.frames[25], source.frames[25]) << "the picture was copied, not stabilised";
}

// Every part of an output is looked at over the very frames that part converts.
struct LayoutCase {
    const char* name;
    std::vector<Proc::CutSegment> cuts;
    bool split;
    int sources;
    // One entry for each expected output file, so its size is also the number of outputs.
    std::vector<double> seconds;
};

class StabilizerLayoutTest : public StabilizerConversionTest, public ::testing::WithParamInterface<LayoutCase> { };

TEST_P(StabilizerLayoutTest, EveryPartIsStabilised)
{
    const LayoutCase& c = GetParam();
    Proc::TranscodeJob job = EngineJob(Out("unused.mp4"));
    job.inputs = std::vector<Proc::JobInput>(size_t(c.sources), InputOf(shaky));
    // Only the first source is cut, even when there are several.
    job.inputs.front().cuts = c.cuts;
    job.splitCuts = c.split;
    // The path given to EngineJob is dropped here and replaced by one path for each expected
    // output.
    job.outputPaths.clear();
    for (size_t i = 0; i < c.seconds.size(); ++i) {
        job.outputPaths.push_back(ioPath(Out(("part_" + std::to_string(i) + ".mp4").c_str())));
    }
    const RunOutcome outcome = RunJob(job, temporary);
    ASSERT_EQ(outcome.result.outcome, Proc::JobResult::Outcome::Succeeded)
        << outcome.result.error.GetErrorDescription();
    ASSERT_EQ(outcome.result.outputs.size(), c.seconds.size());

    const double before = ShakyMotion();
    for (size_t i = 0; i < c.seconds.size(); ++i) {
        const std::string path = outcome.result.outputs[i].ToUtf8();
        EXPECT_NEAR(DurationOf(path), c.seconds[i], 0.05) << path;
        // 0.8 s makes 20 frames, 1.6 s makes 40 and 4.0 s makes 100. Rounding matters because the
        // product may fall just under the whole number.
        EXPECT_EQ(MediaProbe::DecodeVideo(path).frames.size(), size_t(std::lround(c.seconds[i] * 25))) << path;
        // In a joined output the step from one part to the next is counted as motion too.
        EXPECT_LT(MeanMotion(path), before * 0.5) << path;
    }
    EXPECT_TRUE(TemporaryIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, StabilizerLayoutTest,
    ::testing::Values(
        LayoutCase { "SegmentsAsFiles", { { 200000, 1000000 }, { 1200000, 2000000 } }, true, 1, { 0.8, 0.8 } },
        LayoutCase { "SegmentsJoined", { { 200000, 1000000 }, { 1200000, 2000000 } }, false, 1, { 1.6 } },
        LayoutCase { "SourcesJoined", {}, false, 2, { 4.0 } }),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST_F(StabilizerConversionTest, FailedFirstPassFailsWithItsErrorAndLeavesNothing)
{
    Proc::TranscodeJob job = EngineJob(Out("failed.mp4"));
    // Works on a copy of the analysis, which the filter step holds by shared pointer, and puts the
    // changed copy in its place.
    auto broken = std::make_shared<Proc::AnalysisPass>(*job.videoFilters.front().analysis);
    // Added behind the valid "shakiness" that the mapper wrote, so the bad value has to reach the
    // filter for the run to fail.
    broken->options.emplace_back("shakiness", "not a number");
    job.videoFilters.front().analysis = broken;
    const RunOutcome outcome = RunJob(job, temporary);

    EXPECT_EQ(outcome.result.outcome, Proc::JobResult::Outcome::Failed);
    EXPECT_EQ(outcome.result.error.GetErrorCode(), Proc::TRANSCODING_EXCEPTION);
    // The message must name the filter of the first pass, which shows where the run broke off.
    EXPECT_NE(outcome.result.error.GetErrorDescription().find("vidstabdetect"), std::string::npos)
        << outcome.result.error.GetErrorDescription();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Out("failed.mp4"))));
    EXPECT_TRUE(TemporaryIsEmpty());
}

// Held inside the first pass, where only its own file exists; stopping there leaves nothing,
// resuming finishes the run.
enum class EndOfPause { Stop, Abort, Resume };

class StabilizerPauseTest : public StabilizerConversionTest, public ::testing::WithParamInterface<EndOfPause> { };

TEST_P(StabilizerPauseTest, PauseInTheFirstPassHoldsIt)
{
    Proc::JobRunner runner;
    runner.SetTemporaryDir(ioPath(temporary));
    std::atomic<int> pausedAt { -1 };
    std::atomic<int> reports { 0 };
    runner.SetProgressCallback([&](int percent, int) {
        ++reports;
        // Only the first report inside the first pass pauses the run. Without the last condition,
        // reports after a resume would pause it again.
        if (percent > 0 && percent < 50 && pausedAt.load() < 0) {
            pausedAt = percent;
            runner.Pause();
        }
    });
    std::atomic<int> results { 0 };
    Proc::JobResult result;
    runner.SetResultCallback([&](const Proc::JobResult& r) {
        // The result is a plain object shared with the test's thread. It is filled before the
        // counter goes up, and the test reads it only after seeing the counter change.
        result = r;
        ++results;
    });
    const std::string output = Out("held.mp4");
    runner.Start(EngineJob(output));
    // Waits at least 20 s in all, but gives up early if the run ends without having been paused.
    for (int i = 0; i < 20000 && pausedAt.load() < 0 && results.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(pausedAt.load(), 0) << "the run never reported the first pass";
    ASSERT_EQ(results.load(), 0);
    const std::vector<std::string> during = FilesIn(temporary);
    ASSERT_EQ(during.size(), 1u) << "only the first pass's file exists while it runs";
    EXPECT_NE(during.front().find(".trf"), std::string::npos) << during.front();
    // The report that caused the pause was counted before pausedAt was set, so it is already in
    // this number. Any later one means work went on.
    const int heldReports = reports.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(reports.load(), heldReports) << "the first pass went on while paused";

    switch (GetParam()) {
    case EndOfPause::Stop:
        runner.Stop();
        break;
    case EndOfPause::Abort:
        runner.Abort();
        break;
    case EndOfPause::Resume:
        runner.Resume();
        break;
    }
    ASSERT_TRUE(runner.WaitUntilIdle(std::chrono::seconds(30)));
    // The runner being idle is not taken to mean that the callback has been called, so the result
    // gets about another second to arrive.
    for (int i = 0; i < 1000 && results.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Exactly one result, however the pause ended.
    ASSERT_EQ(results.load(), 1);
    switch (GetParam()) {
    case EndOfPause::Stop:
    case EndOfPause::Abort:
        EXPECT_EQ(result.outcome,
            GetParam() == EndOfPause::Stop ? Proc::JobResult::Outcome::Stopped : Proc::JobResult::Outcome::Aborted);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(output)));
        break;
    case EndOfPause::Resume:
        EXPECT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
        // The full length shows that the resumed run lost nothing of the clip.
        EXPECT_NEAR(DurationOf(output), 2.0, 0.05);
        break;
    }
    EXPECT_TRUE(TemporaryIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ends, StabilizerPauseTest,
    ::testing::Values(EndOfPause::Stop, EndOfPause::Abort, EndOfPause::Resume),
    [](const ::testing::TestParamInfo<EndOfPause>& info) {
        switch (info.param) {
        case EndOfPause::Stop:
            return "Stop";
        case EndOfPause::Abort:
            return "Abort";
        case EndOfPause::Resume:
            return "Resume";
        }
        return "";
    });

TEST_F(StabilizerConversionTest, StillOutputOfAStabilisedItemIsTaken)
{
    Proc::TranscodeJob job = EngineJob(Out("still.png"));
    job.muxer = "image2";
    job.video.encoder = "png";
    // EngineJob asks for AAC, which a PNG picture has no place for.
    job.audio.encoder.clear();
    job.singleFrame = true;
    // Half a second into the two-second clip, in microseconds.
    job.stillTimeUs = 500000;
    const RunOutcome outcome = RunJob(job, temporary);
    ASSERT_EQ(outcome.result.outcome, Proc::JobResult::Outcome::Succeeded)
        << outcome.result.error.GetErrorDescription();
    // QImage is null both when the file is missing and when it cannot be decoded, so this covers
    // the two at once.
    EXPECT_FALSE(QImage(QString::fromStdString(Out("still.png"))).isNull());
    EXPECT_TRUE(TemporaryIsEmpty());
}

} // namespace
