/*
 * Checks the output size the file list shows before a conversion. The parameterised test makes a
 * small source, lets the core analyse it, reads the predicted range from the list's row, then
 * converts the item and compares the range with the file on disk. The other tests convert nothing:
 * they change the preset, the prediction or the join mode and watch the row and the list's total
 * follow. Analysis and updates arrive through the event loop, so each step has to pump events
 * before it reads a size.
 */
#include "FileList/MediaFileListItem.h"
#include "FileList/MediaFileListModel.h"
#include "FileList/SizePair.h"

#include "ConversionTestSupport.h"
#include "FileListTestSupport.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/MediaInfoExtractorQueue.h"
#include "media/OstrelCore/Settings.h"
#include "media/OstrelCore/Transcoder/Transcoder.h"
#include "media/OstrelCore/TranscoderModel.h"
#include "support/FileMediaFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace Zelmar {
namespace {

using namespace FileListTest;

// The predicted size must be within this factor of the written one, either way.
constexpr double Factor = 2.0;

using Zelmar::Test::Fixture;

// A source of each codec the issue names, small and short, with audio.
struct SourceCase {
    // Used as the stem of the source's file name and as the first part of the test's name, so it
    // must suit both.
    const char* name;
    const char* container;
    const char* videoCodec;
    const char* audioCodec; // "" for none
    int width = 640;
    int height = 360;
};

struct SizeCase {
    SourceCase source;
    const char* preset;
};

// gtest finds this by the argument's type and uses it to print the parameter when a test fails, in
// place of its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.source.name << " to " << c.preset;
}

using ConversionTest::Convert;

class PredictedOutputSizeTest : public ::testing::TestWithParam<SizeCase> {
protected:
    // Holds the written file and the converter's temporary files; the directory is removed with
    // the fixture.
    QTemporaryDir folder;
};

TEST_P(PredictedOutputSizeTest, ThePredictionIsNearTheWrittenFile)
{
    const SizeCase& c = GetParam();
    for (const char* encoder : { c.source.videoCodec, c.source.audioCodec, "libx264" }) {
        // An empty audio codec means a source without sound, so there is no encoder to look for.
        // The test is skipped and not failed when libavcodec was built without a needed encoder.
        if (*encoder && !Zelmar::Test::MediaFixture::HasEncoder(encoder)) {
            GTEST_SKIP() << "this libavcodec has no encoder " << encoder;
        }
    }
    Zelmar::Test::VideoSpec spec;
    spec.container = c.source.container;
    spec.videoCodec = c.source.videoCodec;
    spec.audioCodec = c.source.audioCodec;
    // The photo has an empty codec name and so gets no audio track.
    spec.audioTracks = *c.source.audioCodec ? 1 : 0;
    spec.width = c.source.width;
    spec.height = c.source.height;
    spec.seconds = 2.0;
    spec.fileName = std::string(c.source.name) + "." + c.source.container;
    const std::string source = Fixture().Make(spec);
    const Conf::IPresetPtr preset = SharedCatalogue()->GetPreset(c.preset);
    ASSERT_TRUE(preset) << c.preset;

    TranscoderModel core;
    // The queue does the analysis, so it has to be in place before an item is added.
    core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core));
    MediaFileListModel list(core, SharedCatalogue());
    const std::uint32_t uid = core.AddItem(ioPath(source), preset);
    ASSERT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
    const std::shared_ptr<DataItem> item = core.GetItem(uid);
    ASSERT_EQ(item->GetStatus(), DataItemStatusReady);
    // A picture is measured by making it, off the GUI thread; the row learns the answer later.
    if (item->IsImage()) {
        EXPECT_TRUE(PumpUntil([&] { return bool(item->GetOutputSizePredicted()); }, 20000));
    }
    // Lets the list take in the changes still waiting in the event loop, so the row is read with
    // its final size.
    Pump();
    const SizePair predicted = list.data(list.GetIndexByUid(uid), OutputSizeRole).value<SizePair>();
    // A row without a prediction would have 0 here, and the comparison below would mean nothing.
    ASSERT_GT(predicted.second, 0u);

    const QString target = folder.filePath(QStringLiteral("out.") + QString::fromStdString(preset->GetFileExtension()));
    // The conversion writes to this path, so it is set before the start.
    item->SetDestinationPath(ioPath(target.toStdString()));
    ASSERT_TRUE(Convert(item, folder.filePath(QStringLiteral("temp"))));
    const double written = double(QFileInfo(target).size());
    ASSERT_GT(written, 0.0);
    // The prediction is a range, judged by its middle. For a range of 900 to 1100 the middle is
    // 1000, and the test passes if the file is larger than 500 and smaller than 2000.
    const double middle = (double(predicted.first) + double(predicted.second)) / 2.0;
    EXPECT_LT(middle, written * Factor) << "predicted " << predicted.first << "-" << predicted.second << ", wrote "
                                        << written;
    EXPECT_GT(middle, written / Factor) << "predicted " << predicted.first << "-" << predicted.second << ", wrote "
                                        << written;
}

// The three clips keep the default 640 by 360 picture; the photo sets its own size.
const SourceCase Hevc { "hevc", "mkv", "libx265", "aac" };
const SourceCase Vp9 { "vp9", "webm", "libvpx-vp9", "libopus" };
const SourceCase H264 { "h264", "mp4", "libx264", "aac" };
// A photo becomes a video of one frame.
const SourceCase Photo { "photo", "jpg", "mjpeg", "", 1920, 1080 };

INSTANTIATE_TEST_SUITE_P(Sources, PredictedOutputSizeTest,
    ::testing::Values(SizeCase { Hevc, "mp4_h264_1080p" }, SizeCase { Vp9, "mp4_h264_1080p" },
        SizeCase { H264, "mp4_h264_1080p" }, SizeCase { Hevc, "mkv_h264_720p" }, SizeCase { Vp9, "mkv_h264_720p" },
        SizeCase { Photo, "mp4_h264_1080p" }, SizeCase { Photo, "mp4_h264_same" }),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
        // Gives names such as hevc_mp4_h264_1080p. gtest accepts letters, digits and underscores
        // here and needs each name to be different.
        return std::string(info.param.source.name) + "_" + info.param.preset;
    });

// One core with its list for the tests that follow a size through changes. Nothing is converted,
// so these need no target folder.
class PredictedSizeFollowsTest : public ::testing::Test {
protected:
    // Returns once the item has left the analysing state and the list has handled the waiting
    // events, so its row can be read straight away. A timeout fails the test but still returns the
    // uid.
    std::uint32_t Add(const std::string& path, const Conf::IPresetPtr& preset)
    {
        const std::uint32_t uid = core.AddItem(ioPath(path), preset);
        EXPECT_TRUE(PumpUntil([&] { return core.GetItem(uid)->GetStatus() != DataItemStatusAnalyzing; }, 20000));
        Pump();
        return uid;
    }
    SizePair SizeOf(const QModelIndex& index) const { return list.data(index, OutputSizeRole).value<SizePair>(); }

    TranscoderModel core;
    // Declared after the core it refers to, so it is built later and destroyed earlier.
    MediaFileListModel list { core, SharedCatalogue() };
    void SetUp() override { core.SetMediaInfoExtractionQueue(MediaInfoExtractorQueue::Create(core)); }
};

TEST_F(PredictedSizeFollowsTest, AnotherPresetGivesAnotherSize)
{
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 2.0;
    spec.fileName = "follows.mp4";
    const std::uint32_t uid = Add(Fixture().Make(spec), SharedCatalogue()->GetPreset("mp4_h264_1080p"));
    // Taken before the change, both as the value to compare with and as the sign that the row
    // hasn't been sized again yet.
    const SizePair fullHd = SizeOf(list.GetIndexByUid(uid));
    core.UpdateGeneralPreset(SharedCatalogue()->GetPreset("mkv_h264_480p"));
    // The row is sized again after the change reaches it, later on a busy machine.
    PumpUntil([&] { return SizeOf(list.GetIndexByUid(uid)) != fullHd; }, 20000);
    const SizePair sd = SizeOf(list.GetIndexByUid(uid));
    // 8 Mbit/s against 2.5 Mbit/s of video, the same audio.
    EXPECT_LT(double(sd.second), double(fullHd.second) * 0.5);
    // 2.5 / 8 is about 0.31, and the unchanged audio lifts it a little. The bounds of 0.2 and 0.5
    // leave room for that.
    EXPECT_GT(double(sd.second), double(fullHd.second) * 0.2);
}

// The list's total keeps each row's size between refreshes: it must still follow every change
// the rows announce.
TEST_F(PredictedSizeFollowsTest, TheListTotalFollowsTheRows)
{
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 2.0;
    spec.fileName = "total.mp4";
    const std::uint32_t uid = Add(Fixture().Make(spec), SharedCatalogue()->GetPreset("mp4_h264_1080p"));
    const SizePair fullHd = list.GetTotalOutputSize();
    // With a single row the total has to equal that row.
    EXPECT_EQ(fullHd, SizeOf(list.GetIndexByUid(uid)));
    core.UpdateGeneralPreset(SharedCatalogue()->GetPreset("mkv_h264_480p"));
    // Until the row has its new size and the total has followed it, or the wait runs out.
    PumpUntil(
        [&] {
            const SizePair row = SizeOf(list.GetIndexByUid(uid));
            // Both parts are needed. Before the change arrives the row and the total still agree
            // on the old size, so comparing them alone would end the wait too early.
            return row != fullHd && list.GetTotalOutputSize() == row;
        },
        20000);
    EXPECT_EQ(list.GetTotalOutputSize(), SizeOf(list.GetIndexByUid(uid)));
    EXPECT_LT(list.GetTotalOutputSize().second, fullHd.second);
    core.GetItem(uid)->SetOutputSizePredicted(1000);
    // The prediction is set on the item directly, so the list has to be told before it can read
    // the new value.
    core.NotifyItemChanged(uid);
    PumpUntil([&] { return list.GetTotalOutputSize() == SizePair { 1000, 1000 }; }, 20000);
    // A single predicted number becomes a range whose two ends are equal.
    EXPECT_EQ(list.GetTotalOutputSize(), (SizePair { 1000, 1000 }));
}

// Two clips of different length, so a joined size taken from just one of them would miss the sum
// by far more than the tolerance.
TEST_F(PredictedSizeFollowsTest, TheJoinedFileHoldsEveryMember)
{
    Zelmar::Test::VideoSpec spec;
    spec.seconds = 2.0;
    spec.fileName = "first.mp4";
    const Conf::IPresetPtr preset = SharedCatalogue()->GetPreset("mp4_h264_1080p");
    const std::uint32_t first = Add(Fixture().Make(spec), preset);
    spec.seconds = 4.0;
    spec.fileName = "second.mp4";
    const std::uint32_t second = Add(Fixture().Make(spec), preset);
    // The rows are read before joining, while each still stands for its own file.
    const SizePair a = SizeOf(list.GetIndexByUid(first));
    const SizePair b = SizeOf(list.GetIndexByUid(second));
    list.SetJoinMode(true);
    Pump();
    const QModelIndex joined = list.GetJoinedItemIndex();
    ASSERT_TRUE(joined.isValid());
    const SizePair together = SizeOf(joined);
    // Joining leaves one container in place of two, so the sizes needn't add up exactly; 5 percent
    // is allowed.
    EXPECT_NEAR(double(together.second), double(a.second + b.second), double(a.second + b.second) * 0.05);
    // The joined file is as long as both.
    EXPECT_NEAR(double(list.data(joined, OutputDurationRole).toLongLong()), 6.0e6, 0.2e6);
}

} // namespace
} // namespace Zelmar
