/*
 * Checks that cutting a part out of a video copies the streams when the cuts fall on keyframes and
 * converts them when they do not. KeyframeAlignment is tested first by itself on plain numbers.
 * The larger test then takes a generated clip through the whole path: analysis in TranscoderModel,
 * cut intervals on the item, the features manager's verdict, and a real run of Transcoder. The
 * verdict, the output's length and its individual frames must all agree with the row.
 */
#include "TranscoderTestSupport.h"

#include "media/Engine/KeyframeAlignment.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/CutInterval.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Transcoder/TranscoderFeaturesManager.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <mutex>

using namespace Zelmar;
using namespace Zelmar::Test;

namespace {

constexpr int Fps = 25;
// Times here are in microseconds, so one second is 1000000 and one frame at 25 fps is 40000.
constexpr int64_t Second = 1000000;

// Twelve seconds with a keyframe every three, and B-frames, so that a keyframe is decoded before
// the last pictures of the group ahead of it are shown.
VideoSpec ThreeSecondGroups(const std::string& container)
{
    // At 25 fps this makes 300 frames with keyframes at 0, 75, 150 and 225, that is at 0, 3, 6 and
    // 9 seconds.
    VideoSpec spec;
    spec.container = container;
    spec.seconds = 12.0;
    spec.fps = Fps;
    spec.keyframeInterval = 3 * Fps;
    spec.bFrames = 2;
    return spec;
}

// The segments are the kept parts, so both ends of each one matter, except where an end is the
// source's own start or finish. No cuts at all count as aligned.
TEST(KeyframeAlignmentTest, CutsCountOnlyOnAKeyframeOrAtTheSourcesEnds)
{
    const std::vector<int64_t> keys = { 0, 3 * Second, 6 * Second, 9 * Second };
    const int64_t length = 12 * Second;
    const int64_t frame = Second / Fps;
    auto on = [&](std::vector<Proc::CutSegment> cuts) {
        return Proc::KeyframeAlignment::CutsFallOnKeyframes(cuts, length, frame, keys);
    };
    EXPECT_TRUE(on({}));
    EXPECT_TRUE(on({ { 0, 3 * Second }, { 6 * Second, length } }));
    // 400 us either side of a keyframe is within the rounding to whole milliseconds, while the
    // 2000 us tried below is not.
    EXPECT_TRUE(on({ { 3 * Second + 400, 9 * Second - 400 } })) << "cut times are given in milliseconds";
    // The last picture before the keyframe shows at 5.96 s and the cut is at 5.97 s, so starting
    // at the keyframe loses nothing. The largest int64 as an end stands for the source's end.
    EXPECT_TRUE(on({ { 6 * Second - 30000, std::numeric_limits<int64_t>::max() } }))
        << "no picture lies between the cut and the keyframe";
    EXPECT_FALSE(on({ { 0, 4 * Second }, { 8 * Second, length } }));
    EXPECT_FALSE(on({ { 2 * Second, length } }));
    EXPECT_FALSE(on({ { 0, 5 * Second } }));
    EXPECT_FALSE(on({ { 3 * Second + 2000, length } })) << "the keyframe's picture shows before the cut";
    // One frame earlier, at 5.96 s, the cut falls right on a picture that a copy starting at the
    // keyframe would lose.
    EXPECT_FALSE(on({ { 6 * Second - frame, length } })) << "a picture lies between the cut and the keyframe";
    // With an empty keyframe list even a cut at 3 s is refused, since nothing shows that it is
    // aligned.
    EXPECT_FALSE(Proc::KeyframeAlignment::CutsFallOnKeyframes(
        { { 3 * Second, length } }, length, frame, std::vector<int64_t> {}))
        << "unknown keyframes";
}

struct CutCase {
    const char* name;
    const char* container;
    // The deleted part, in seconds.
    double fromSeconds;
    double toSeconds;
    // Whether the picture can be copied as it is.
    bool copies;
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

// Keeps the latest features reported for each item and preset. The lock covers both the callbacks
// and the reads, so the manager may report from another thread.
class FeaturesRecorder : public ITranscoderFeaturesHandler {
public:
    void OnPresetsCapabilitiesChanged(std::map<std::string, TranscodingFeatures> features) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        presets = std::move(features);
    }
    void OnItemCapabilitiesChanged(unsigned int uid, TranscodingFeatures features, bool) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        items[uid] = features;
    }
    // Looks before indexing, because operator[] on a map would add an entry for an id that was
    // never reported; such an id reads as None.
    TranscodingFeatures Of(unsigned int uid)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return items.count(uid) ? items[uid] : TranscodingFeaturesNone;
    }

    TranscodingFeatures OfPreset(const std::string& id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return presets.count(id) ? presets[id] : TranscodingFeaturesNone;
    }

    std::mutex mutex;
    std::map<unsigned int, TranscodingFeatures> items;
    std::map<std::string, TranscodingFeatures> presets;
};

class KeyframeCutCopyTest : public ::testing::TestWithParam<CutCase> {
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite()
    {
        // The paths in sources point at the fixture's clips, so the two are dropped together.
        fixture.reset();
        sources.clear();
    }

    // Makes a container's clip the first time a row asks and then reuses it, so the eight rows
    // need only two encodes.
    static std::string Source(const std::string& container)
    {
        if (!sources.count(container)) {
            VideoSpec spec = ThreeSecondGroups(container);
            spec.fileName = "groups." + container;
            sources[container] = fixture->Make(spec);
        }
        return sources[container];
    }

    static std::unique_ptr<MediaFixture> fixture;
    static std::map<std::string, std::string> sources;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

std::unique_ptr<MediaFixture> KeyframeCutCopyTest::fixture;
std::map<std::string, std::string> KeyframeCutCopyTest::sources;

// What the list promises (the row's Fast badge, the copy check) is what the conversion does, and
// the output holds exactly what was kept: its length, and not one frame of the deleted part.
TEST_P(KeyframeCutCopyTest, OutputHoldsNothingOfTheDeletedPart)
{
    // The source clip itself is made with libx264, so without it there is nothing to cut.
    if (!MediaFixture::HasEncoder("libx264")) {
        GTEST_SKIP() << "This libavcodec has no libx264 encoder to make the clip";
    }
    const CutCase& c = GetParam();
    const std::string source = Source(c.container);
    auto storage = ClientAPI::PresetStorage::Create();
    storage->LoadPresets(ioPath(std::string(OSTREL_SOURCE_DIR) + "/resources/presets/StandardPresets.json"), ioPath());
    TranscoderModel model;
    model.SetLosslessConversionEnabled(true);
    model.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(model));
    const std::uint32_t uid = model.AddItem(ioPath(source), storage->GetPreset("mp4_h264_same"));
    // Analysis runs in the background; this waits up to 2000 * 5 ms, or ten seconds, and the check
    // below fails if it is still unfinished.
    for (int i = 0; i < 2000 && model.GetItem(uid)->GetStatus() == DataItemStatusAnalyzing; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const DataItemPtr item = model.GetItem(uid);
    ASSERT_EQ(item->GetStatus(), DataItemStatusReady);
    const int64_t length = item->GetSourceMetadata().duration;
    const int64_t from = int64_t(c.fromSeconds * Second);
    const int64_t to = int64_t(c.toSeconds * Second);
    // Covers the whole source in order, with true marking the deleted part and ids counting from
    // 1. Deleting 4 to 8 gives kept 0-4, deleted 4-8 and kept 8 to the end. A part that starts at
    // 0 or reaches the end leaves out the empty neighbour.
    std::vector<Ostrel::Entities::CutInterval> intervals;
    if (from > 0) {
        intervals.emplace_back(std::uint32_t(intervals.size() + 1), 0, from, false);
    }
    // The end is clamped to the measured duration, which need not be exactly the 12 seconds asked
    // for.
    intervals.emplace_back(std::uint32_t(intervals.size() + 1), from, std::min(to, length), true);
    if (to < length) {
        intervals.emplace_back(std::uint32_t(intervals.size() + 1), to, length, false);
    }
    item->SetCutIntervals(intervals);
    const std::string output = folder.filePath("cut.mp4").toStdString();
    item->SetDestinationPath(ioPath(output));

    auto manager = TranscoderFeaturesManager::Create(model, storage);
    FeaturesRecorder badges;
    // The recorder is attached before the item change is announced, so it receives the report that
    // follows.
    manager->AddHandler(&badges);
    model.RegisterEventHandler(manager.get());
    model.NotifyItemChanged(uid);
    // The verdicts are worked out asynchronously; reading the badges before the manager is idle
    // could find nothing recorded.
    ASSERT_TRUE(manager->WaitUntilIdle(10000));
    EXPECT_EQ(badges.Of(uid) == TranscodingFeaturesHyperpass, c.copies) << "the item's fast mode";
    EXPECT_EQ(badges.OfPreset("mp4_h264_same") == TranscodingFeaturesHyperpass, c.copies) << "the preset's Fast badge";
    EXPECT_EQ(TranscoderFeaturesManager::CanCopyStreams(*item), c.copies) << "the copy check";
    EXPECT_EQ(item->IsLosslessSupported(), c.copies);
    // Both links are undone before the conversion, so the item's changes during the run no longer
    // reach the manager.
    model.UnregisterEventHandler(manager.get());
    manager->RemoveHandler(&badges);

    Transcoder transcoder;
    transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString()));
    transcoder.SetTranscoderModel(&model);
    TranscoderRecorder recorder(transcoder);
    transcoder.Start({ item });
    ASSERT_TRUE(recorder.WaitForResults(1));
    ASSERT_TRUE(recorder.Results().front().success) << item->GetProcessingError().GetErrorDescription();

    // The length less the deleted part: deleting 4 to 8 from 12 seconds keeps 8. The checks below
    // allow one and a half frames, 0.06 s.
    const double kept = double(length - (std::min(to, length) - from)) / Second;
    const std::optional<ProbedStream> video = MediaProbe::Probe(output).FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_NEAR(video->seconds, kept, 1.5 / Fps);
    EXPECT_NEAR(double(item->GetDestinationDuration(true)) / Second, kept, 1.5 / Fps) << "what the row says";

    const DecodedVideo frames = MediaProbe::DecodeVideo(output);
    EXPECT_EQ(frames.errors, 0);
    // Frame numbers of the deleted part, both ends included: 4 to 8 seconds is frames 100 to 199,
    // since frame 200 shows at 8 s and is kept.
    const int firstDeleted = int(std::llround(c.fromSeconds * Fps));
    const int lastDeleted = int(std::llround(std::min(to, length) * double(Fps) / Second)) - 1;
    std::vector<int> shown;
    for (const QImage& frame : frames.frames) {
        // The number drawn in each picture tells which source frame it was, whether the video was
        // copied or encoded again.
        shown.push_back(TestPattern::FrameNumberOf(frame));
    }
    for (int number : shown) {
        EXPECT_FALSE(number >= firstDeleted && number <= lastDeleted) << "frame " << number << " was deleted";
    }
    // Also catches kept frames that went missing: 300 - 100 = 200 must remain when 4 to 8 is
    // deleted.
    EXPECT_EQ(int(shown.size()), int(std::llround(12.0 * Fps)) - (lastDeleted - firstDeleted + 1));
    if (c.copies) {
        // A copy shows the source's very pictures.
        const DecodedVideo original = MediaProbe::DecodeVideo(source);
        // These two stop the test before front() or at() is used on a list that cannot answer.
        ASSERT_FALSE(frames.frames.empty());
        ASSERT_LT(size_t(shown.back()), original.frames.size());
        // Encoding again would alter the pixels, so exact equality at both ends shows that the
        // pictures were copied.
        EXPECT_EQ(frames.frames.front(), original.frames.at(size_t(shown.front())));
        EXPECT_EQ(frames.frames.back(), original.frames.at(size_t(shown.back())));
    }
}

// Each position of the cut, in the middle, at the start and at the end, comes once on and once off
// the three-second keyframes. The Matroska rows repeat the middle cut with another source
// container, while the output stays mp4.
INSTANTIATE_TEST_SUITE_P(Cuts, KeyframeCutCopyTest,
    ::testing::Values(CutCase { "MiddleOffKeyframes", "mp4", 4.0, 8.0, false },
        CutCase { "MiddleOnKeyframes", "mp4", 3.0, 6.0, true }, CutCase { "StartOffKeyframe", "mp4", 0.0, 2.0, false },
        CutCase { "StartOnKeyframe", "mp4", 0.0, 6.0, true }, CutCase { "EndOffKeyframe", "mp4", 4.0, 12.0, false },
        CutCase { "EndOnKeyframe", "mp4", 9.0, 12.0, true }, CutCase { "MatroskaOffKeyframes", "mkv", 4.0, 8.0, false },
        CutCase { "MatroskaOnKeyframes", "mkv", 3.0, 6.0, true }),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

} // namespace
