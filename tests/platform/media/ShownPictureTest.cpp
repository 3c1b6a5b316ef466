#include "EngineTestSupport.h"
#include "TranscoderTestSupport.h"

#include "base/PropertyTree/Property.h"
#include "media/Engine/FrameExtractor.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/OstrelCore/Transcoder/StreamCopyCheck.h"
#include "media/PresetModel/Preset.h"
#include "media/ProcessingSettings/SettingsEffectCrop.h"
#include "media/ProcessingSettings/SettingsEffectFixVertVideo.h"
#include "media/ProcessingSettings/SettingsEffectTranspose.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>

using namespace Zelmar;
using namespace Zelmar::Test;

// Sources stored one way and shown another: phone clips whose display matrix turns them, and
// anamorphic clips whose pixels are not square. Whatever the output, it must show what the source
// shows, upright and with the source's shape, with no matrix of its own.

namespace {

struct Source {
    const char* name;
    const char* container;
    const char* codec;
    int width;
    int height;
    int parNum;
    int parDen;
    int rotation;
};

const Source Turned90 { "turned90.mp4", "mp4", "libx264", 320, 240, 1, 1, 90 };
const Source Turned180 { "turned180.mp4", "mp4", "libx264", 320, 240, 1, 1, 180 };
const Source Turned270 { "turned270.mp4", "mp4", "libx264", 320, 240, 1, 1, 270 };
// NTSC DVD picture, 16:9 as shown.
const Source Ntsc { "ntsc.mp4", "mp4", "libx264", 720, 480, 32, 27, 0 };
// A PAL DVD title or MPEG-2 recording, 16:9 as shown, in a program stream.
const Source Pal { "pal.mpg", "mpeg", "mpeg2video", 720, 576, 64, 45, 0 };
// An old phone's 3GP, 16:9 as shown.
const Source Phone3gp { "phone.3gp", "3gp", "mpeg4", 176, 144, 16, 11, 0 };
// An older phone's H.263, whose frames know only the standard 12:11 pixels: the container's
// 16:11 is the shape to show.
const Source PhoneH263 { "phone-h263.3gp", "3gp", "h263", 176, 144, 16, 11, 0 };
// The same, held upright.
const Source Phone3gpTurned { "phone-turned.3gp", "3gp", "mpeg4", 176, 144, 16, 11, 90 };

struct Case {
    const char* name;
    Source source;
    const char* preset;
    // The user's own quarter turns clockwise on top of the source's.
    int userTurns;
    int outWidth;
    int outHeight;
    // Width over height of the picture as the output shows it (its pixel aspect applied), and of
    // the part of the frame that the source fills (the rest is bars).
    double shownShape;
    double pictureShape;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

// Width over height of the stored picture shown with its pixel aspect and turn.
double ShownShapeOf(const Source& source, int userTurns)
{
    double shape = double(source.width) * source.parNum / (double(source.height) * source.parDen);
    const int turns = source.rotation / 90 + userTurns;
    return turns % 2 == 1 ? 1.0 / shape : shape;
}

// The stored picture turned as shown and brought to the given size.
QImage Shown(const QImage& stored, int clockwiseDegrees, QSize size)
{
    const QImage turned
        = clockwiseDegrees % 360 == 0 ? stored : stored.transformed(QTransform().rotate(clockwiseDegrees));
    return turned.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
}

// Mean difference per colour channel of two pictures of one size, 0 to 255. The test pattern's
// gradients run left to right in red and top to bottom in green, so a picture turned or mirrored
// the wrong way differs by far more than coding does.
double Difference(const QImage& a, const QImage& b)
{
    const QSize size(32, 32);
    const QImage x
        = a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    const QImage y
        = b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    double sum = 0.0;
    for (int row = 0; row < size.height(); ++row) {
        for (int column = 0; column < size.width(); ++column) {
            const QColor p = x.pixelColor(column, row);
            const QColor q = y.pixelColor(column, row);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    }
    return sum / (3.0 * size.width() * size.height());
}

// The middle of the frame the picture covers when it is fitted into it with bars.
QRect PictureArea(const QSize& frame, double frameShape, double pictureShape)
{
    if (std::abs(frameShape - pictureShape) < 0.01) {
        return QRect(QPoint(0, 0), frame);
    }
    if (pictureShape < frameShape) {
        const int width = int(std::lround(frame.width() * pictureShape / frameShape));
        return QRect((frame.width() - width) / 2, 0, width, frame.height());
    }
    const int height = int(std::lround(frame.height() * frameShape / pictureShape));
    return QRect(0, (frame.height() - height) / 2, frame.width(), height);
}

// The frame outside the picture's area is black: bars, and no picture spilling into them.
void ExpectBarsAround(const QImage& frame, const QRect& area)
{
    auto dark = [&](int x, int y) { return qGray(frame.pixel(x, y)) < 40; };
    if (area.left() > 6) {
        EXPECT_TRUE(dark(area.left() - 5, frame.height() / 2) && dark(1, frame.height() / 2)) << "left bar";
        EXPECT_TRUE(dark(area.right() + 5, frame.height() / 2) && dark(frame.width() - 2, frame.height() / 2))
            << "right bar";
    }
    if (area.top() > 6) {
        EXPECT_TRUE(dark(frame.width() / 2, area.top() - 5) && dark(frame.width() / 2, 1)) << "top bar";
        EXPECT_TRUE(dark(frame.width() / 2, area.bottom() + 5) && dark(frame.width() / 2, frame.height() - 2))
            << "bottom bar";
    }
}

class ShownBase : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<MediaFixture>(); }
    static void TearDownTestSuite()
    {
        clips.clear();
        fixture.reset();
    }

    static std::string ClipOf(const Source& source)
    {
        auto found = clips.find(source.name);
        if (found != clips.end()) {
            return found->second;
        }
        VideoSpec spec;
        spec.container = source.container;
        spec.videoCodec = source.codec;
        spec.width = source.width;
        spec.height = source.height;
        spec.pixelAspectNum = source.parNum;
        spec.pixelAspectDen = source.parDen;
        spec.rotation = source.rotation;
        spec.seconds = 0.4;
        spec.audioTracks = 0;
        spec.fileName = source.name;
        return clips[source.name] = fixture->Make(spec);
    }

    // The first picture of the source, stored as it is.
    static QImage StoredPicture(const Source& source)
    {
        const DecodedVideo decoded = MediaProbe::DecodeVideo(ClipOf(source));
        return decoded.frames.empty() ? QImage() : decoded.frames.front();
    }

    std::string Convert(const Case& c)
    {
        const std::string out = folder.filePath(QString("out-") + c.name).toStdString();
        const DataItemPtr item = MakeItem(ClipOf(c.source), CataloguePreset(c.preset), out);
        if (c.userTurns != 0) {
            item->GetVideoStreams().front()->SetSettings(
                std::make_shared<Proc::SettingsEffectTranspose>(90 * c.userTurns), std::string());
        }
        EXPECT_TRUE(Run(item)) << item->GetProcessingError().GetErrorDescription();
        return out;
    }

    // Converts the item; true when it succeeded.
    bool Run(const DataItemPtr& item)
    {
        return ConvertInOneRun({ item }, folder.filePath("temp").toStdString()).success;
    }

    QTemporaryDir folder;
    static std::unique_ptr<MediaFixture> fixture;
    static std::map<std::string, std::string> clips;
};

std::unique_ptr<MediaFixture> ShownBase::fixture;
std::map<std::string, std::string> ShownBase::clips;

class ShownPictureTest : public ShownBase, public ::testing::WithParamInterface<Case> { };

class ShownFrameTest : public ShownBase { };

TEST_P(ShownPictureTest, OutputShowsWhatTheSourceShows)
{
    const Case& c = GetParam();
    if (!MediaFixture::HasEncoder(c.source.codec)) {
        GTEST_SKIP() << "this libavcodec has no " << c.source.codec << " encoder to write the source";
    }
    const std::string out = Convert(c);
    const ProbedFile probed = MediaProbe::Probe(out);
    ASSERT_TRUE(probed.opened) << probed.error;
    ASSERT_FALSE(probed.streams.empty());
    const ProbedStream& video = probed.streams.front();
    ASSERT_EQ(video.type, "video");

    // Stored upright: no matrix left for a player to turn it by once more.
    EXPECT_FALSE(video.displayMatrix && video.rotation != 0) << "turned by " << video.rotation;
    EXPECT_EQ(video.width, c.outWidth);
    EXPECT_EQ(video.height, c.outHeight);
    const double sar = video.sarNum > 0 ? double(video.sarNum) / video.sarDen : 1.0;
    const double shown = video.width * sar / video.height;
    EXPECT_NEAR(shown, c.shownShape, c.shownShape * 0.01) << "pixel aspect " << video.sarNum << ":" << video.sarDen;

    // The picture inside its bars is the source's, turned as the source and the user turn it.
    const DecodedVideo decoded = MediaProbe::DecodeVideo(out);
    ASSERT_FALSE(decoded.frames.empty());
    const QImage output = decoded.frames.front();
    const QRect area = PictureArea(output.size(), shown, c.pictureShape).adjusted(2, 2, -2, -2);
    const QImage picture = output.copy(area);
    const int turn = c.source.rotation + 90 * c.userTurns;
    const QImage expected = Shown(StoredPicture(c.source), turn, picture.size());
    EXPECT_LT(Difference(picture, expected), 12.0);
    // Turned any other way, it would not match.
    for (int other = 90; other < 360; other += 90) {
        EXPECT_GT(Difference(picture, Shown(StoredPicture(c.source), turn + other, picture.size())), 20.0)
            << "also matches when turned " << other << " degrees more";
    }
    ExpectBarsAround(output, area);
}

const double Wide = 16.0 / 9.0;

INSTANTIATE_TEST_SUITE_P(Sources, ShownPictureTest,
    ::testing::Values(
        // A display matrix: the output is turned upright and shows the source's shape.
        Case { "Turned90ToMp4", Turned90, "mp4_h264_same", 0, 240, 320, 0.75, 0.75 },
        Case { "Turned180ToMkv", Turned180, "mkv_h264_same", 0, 320, 240, 4.0 / 3.0, 4.0 / 3.0 },
        Case { "Turned270ToWebm", Turned270, "webm_vp9_same", 0, 240, 320, 0.75, 0.75 },
        // The preset's frame holds the upright picture, with bars beside it.
        Case { "Turned90IntoWideFrame", Turned90, "mp4_h264_360p", 0, 640, 360, Wide, 0.75 },
        Case { "Turned270IntoWideWebm", Turned270, "webm_vp8_360p", 0, 640, 360, Wide, 0.75 },
        // The user's quarter turns add to the source's.
        Case { "Turned90AndTurnedByUser", Turned90, "mkv_h264_same", 1, 320, 240, 4.0 / 3.0, 4.0 / 3.0 },
        Case { "Turned270AndTurnedBackByUser", Turned270, "webm_vp9_same", 1, 320, 240, 4.0 / 3.0, 4.0 / 3.0 },
        Case { "Turned180AndTurnedByUserIntoFrame", Turned180, "mp4_h264_360p", 3, 640, 360, Wide, 0.75 },
        // Non-square pixels: sized by the shape shown, so a 16:9 source fills a 16:9 frame, with
        // square pixels.
        Case { "NtscIntoWideMp4", Ntsc, "mp4_h264_360p", 0, 640, 360, Wide, Wide },
        Case { "PalIntoWideMkv", Pal, "mkv_h264_480p", 0, 854, 480, 854.0 / 480.0, Wide },
        Case { "Phone3gpIntoWideWebm", Phone3gp, "webm_vp8_360p", 0, 640, 360, Wide, Wide },
        Case { "PhoneH263IntoWideMp4", PhoneH263, "mp4_h264_360p", 0, 640, 360, Wide, Wide },
        Case { "PhoneH263KeptAsItIs", PhoneH263, "mkv_h264_same", 0, 176, 144, Wide, Wide },
        // Kept at its own size, it keeps its own pixel shape.
        Case { "NtscKeptAsItIs", Ntsc, "mp4_h264_same", 0, 720, 480, Wide, Wide },
        // Both at once: 9:16 as shown.
        Case { "Phone3gpHeldUpright", Phone3gpTurned, "mp4_h264_360p", 0, 640, 360, Wide, 9.0 / 16.0 },
        Case { "Phone3gpHeldUprightKept", Phone3gpTurned, "mkv_h264_same", 0, 144, 176, 9.0 / 16.0, 9.0 / 16.0 }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What the list and the editors read of the source: the size as shown, with its turn.
TEST_F(ShownFrameTest, ProbeReportsTheUprightSize)
{
    const DataItemPtr item = MakeItem(ClipOf(Turned90), CataloguePreset("mp4_h264_same"), "out.mp4");
    const std::vector<ModelStreamInfo> video = item->GetVideoStreamsInfo();
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video.front().width, 240);
    EXPECT_EQ(video.front().height, 320);
    EXPECT_EQ(video.front().rotation, 90);
    const boost::intrusive_ptr<const Proc::DataVideoFF> preview = item->GetPreview();
    ASSERT_TRUE(preview);
    EXPECT_LT(preview->GetWidth(), preview->GetHeight());

    // Pixels twice as high as wide, turned, become twice as wide as high.
    const DataItemPtr anamorphic = MakeItem(ClipOf(Phone3gpTurned), CataloguePreset("mp4_h264_same"), "out.mp4");
    const std::vector<ModelStreamInfo> turned = anamorphic->GetVideoStreamsInfo();
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_EQ(turned.front().width, 144);
    EXPECT_EQ(turned.front().height, 176);
    EXPECT_EQ(turned.front().parNum, 11);
    EXPECT_EQ(turned.front().parDen, 16);
}

// Thumbnails and the frames of the frame viewer come upright, at the shape shown.
TEST_F(ShownFrameTest, FramesAndThumbnailsAreUpright)
{
    for (const Source& source : { Turned90, Turned180, Turned270, Ntsc }) {
        SCOPED_TRACE(source.name);
        Proc::FrameExtractor extractor;
        ASSERT_FALSE(extractor.Open(ioPath(ClipOf(source))).IsError());
        const double shape = ShownShapeOf(source, 0);
        const QSize size = extractor.FrameSize();
        EXPECT_NEAR(double(size.width()) / size.height(), shape, 0.01);

        const QImage frame = extractor.FrameAt(0);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.size(), size);
        EXPECT_LT(Difference(frame, Shown(StoredPicture(source), source.rotation, frame.size())), 12.0);

        const QImage thumbnail = extractor.Thumbnail(QSize(100, 100));
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_NEAR(double(thumbnail.width()) / thumbnail.height(), shape, 0.05);
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 100);
    }
}

// The preview's views start from the upright picture too: the source view shows it turned, and
// the output view's edits (a user's turn) work on it.
TEST_F(ShownFrameTest, PreviewSourcesAreUpright)
{
    const DataItemPtr item = MakeItem(ClipOf(Turned90), CataloguePreset("mp4_h264_same"), "out.mp4");
    {
        const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerSource, {});
        ASSERT_TRUE(view.video);
        const Proc::ViewFramePtr frame = view.video->ReadFrame();
        ASSERT_TRUE(frame);
        const QImage image = frame->ToImage();
        EXPECT_EQ(image.size(), QSize(240, 320));
        EXPECT_LT(Difference(image, Shown(StoredPicture(Turned90), 90, image.size())), 12.0);
    }
    item->GetVideoStreams().front()->SetSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), std::string());
    {
        const Proc::ViewStreams view = item->GetViewStreams(Proc::PlayModePlayerOutput, { "$$GUI_EFFECT_ROTATE$$" });
        ASSERT_TRUE(view.video);
        const Proc::ViewFramePtr frame = view.video->ReadFrame();
        ASSERT_TRUE(frame);
        const QImage image = frame->ToImage();
        EXPECT_EQ(image.size(), QSize(320, 240));
        EXPECT_LT(Difference(image, Shown(StoredPicture(Turned90), 180, image.size())), 12.0);
    }
}

} // namespace

namespace {

const Source Upright { "upright.mp4", "mp4", "libx264", 320, 240, 1, 1, 0 };

// A copied picture is stored as the source stored it, so its turn goes with it where the output
// can keep one; elsewhere the picture is turned upright instead of being copied.
TEST_F(ShownFrameTest, CopiedPictureKeepsItsTurn)
{
    for (const char* muxer : { "mp4", "matroska" }) {
        SCOPED_TRACE(muxer);
        Proc::TranscodeJob job;
        job.inputs.push_back(InputOf(ClipOf(Turned90)));
        job.muxer = muxer;
        job.video.encoder = "libx264";
        job.lossless = true;
        job.outputPaths = { folder.filePath(QString("copy-") + muxer).toStdString() };
        const Proc::JobResult result = RunJob(job, folder.filePath("temp").toStdString()).result;
        ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();
        const std::string out = result.outputs.at(0).ToUtf8();
        const ProbedFile probed = MediaProbe::Probe(out);
        ASSERT_FALSE(probed.streams.empty());
        const ProbedStream& video = probed.streams.front();
        if (std::string(muxer) == "mp4") {
            // Copied, with its matrix.
            EXPECT_EQ(video.width, 320);
            EXPECT_EQ(video.height, 240);
            EXPECT_TRUE(video.displayMatrix);
        }
        const int turn = video.displayMatrix ? video.rotation : 0;
        const DecodedVideo decoded = MediaProbe::DecodeVideo(out);
        ASSERT_FALSE(decoded.frames.empty());
        const QImage shown = Shown(decoded.frames.front(), turn,
            turn % 180 ? decoded.frames.front().size().transposed() : decoded.frames.front().size());
        EXPECT_EQ(shown.size(), QSize(240, 320));
        EXPECT_LT(Difference(shown, Shown(StoredPicture(Turned90), 90, shown.size())), 12.0);
    }
}

// A crop is drawn on the picture as shown, and must lie inside it as shown.
TEST_F(ShownFrameTest, CropWorksOnTheUprightPicture)
{
    const std::string out = folder.filePath("cropped.mkv").toStdString();
    const DataItemPtr item = MakeItem(ClipOf(Turned90), CataloguePreset("mkv_h264_same"), out);
    // The top of the upright picture, whose stored size is 320x240.
    item->GetVideoStreams().front()->SetSettings(
        std::make_shared<Proc::SettingsEffectCrop>(0, 40, 240, 160), std::string());
    ASSERT_TRUE(Run(item)) << item->GetProcessingError().GetErrorDescription();
    const DecodedVideo decoded = MediaProbe::DecodeVideo(out);
    ASSERT_FALSE(decoded.frames.empty());
    const QImage frame = decoded.frames.front();
    EXPECT_EQ(frame.size(), QSize(240, 160));
    const QImage expected = Shown(StoredPicture(Turned90), 90, QSize(240, 320)).copy(0, 40, 240, 160);
    EXPECT_LT(Difference(frame, expected), 12.0);

    // Inside the stored picture, outside the upright one.
    const DataItemPtr outside
        = MakeItem(ClipOf(Turned90), CataloguePreset("mkv_h264_same"), folder.filePath("outside.mkv").toStdString());
    outside->GetVideoStreams().front()->SetSettings(
        std::make_shared<Proc::SettingsEffectCrop>(0, 0, 300, 200), std::string());
    EXPECT_FALSE(Run(outside));
    EXPECT_EQ(outside->GetProcessingError().GetErrorCode(), Proc::TARGET_AREA_BEYOND_FRAME);
}

// Filled edges surround the upright picture of a phone clip held upright.
TEST_F(ShownFrameTest, FilledEdgesSurroundTheUprightPicture)
{
    const std::string out = folder.filePath("filled.mp4").toStdString();
    const DataItemPtr item = MakeItem(ClipOf(Turned90), CataloguePreset("mp4_h264_360p"), out);
    auto fill = std::make_shared<Proc::SettingsEffectFixVertVideo>();
    fill->width = 640;
    fill->height = 360;
    fill->parNum = 1;
    fill->parDen = 1;
    item->GetVideoStreams().front()->SetSettings(fill, std::string());
    ASSERT_TRUE(Run(item)) << item->GetProcessingError().GetErrorDescription();
    const DecodedVideo decoded = MediaProbe::DecodeVideo(out);
    ASSERT_FALSE(decoded.frames.empty());
    const QImage frame = decoded.frames.front();
    ASSERT_EQ(frame.size(), QSize(640, 360));
    const QRect area = PictureArea(frame.size(), 16.0 / 9.0, 0.75).adjusted(2, 2, -2, -2);
    const QImage picture = frame.copy(area);
    EXPECT_LT(Difference(picture, Shown(StoredPicture(Turned90), 90, picture.size())), 12.0);
    // Not bars: the blurred picture.
    EXPECT_GT(qGray(frame.pixel(20, frame.height() * 3 / 4)), 40);
}

// What the list tells of a lossless conversion matches what the engine does with a turned picture.
TEST_F(ShownFrameTest, CopyIsOfferedOnlyWhereTheTurnIsKept)
{
    const Conf::IPresetPtr mp4 = CataloguePreset("mp4_h264_same");
    const Conf::IPresetPtr mkv = CataloguePreset("mkv_h264_same");
    ASSERT_TRUE(mp4 && mkv);
    const DataItemPtr turned = MakeItem(ClipOf(Turned90), mp4, "out.mp4");
    EXPECT_TRUE(OstrelCore::StreamCopyCheck::CanCopyInto(*turned, *mp4));
    EXPECT_FALSE(OstrelCore::StreamCopyCheck::CanCopyInto(*turned, *mkv));
    const DataItemPtr upright = MakeItem(ClipOf(Upright), mkv, "out.mkv");
    EXPECT_TRUE(OstrelCore::StreamCopyCheck::CanCopyInto(*upright, *mkv));
}

struct JoinCase {
    const char* name;
    Source second;
    // Copy where the parts allow it.
    bool lossless = false;
};

std::ostream& operator<<(std::ostream& out, const JoinCase& c)
{
    return out << c.name;
}

class ShownJoinTest : public ShownBase, public ::testing::WithParamInterface<JoinCase> { };

// A later part of a joined output is fitted into the first part's frame by the shape it shows,
// turned upright on its own.
TEST_P(ShownJoinTest, LaterPartIsFittedAsShown)
{
    const JoinCase& c = GetParam();
    Proc::TranscodeJob job;
    job.inputs.push_back(InputOf(ClipOf(Upright)));
    job.inputs.push_back(InputOf(ClipOf(c.second)));
    job.muxer = "mp4";
    job.video.encoder = "libx264";
    job.lossless = c.lossless;
    job.outputPaths = { folder.filePath(QString("join-") + c.name + ".mp4").toStdString() };
    const Proc::JobResult result = RunJob(job, folder.filePath("temp").toStdString()).result;
    ASSERT_EQ(result.outcome, Proc::JobResult::Outcome::Succeeded) << result.error.GetErrorDescription();

    const DecodedVideo decoded = MediaProbe::DecodeVideo(result.outputs.at(0).ToUtf8());
    ASSERT_FALSE(decoded.frames.empty());
    const QImage last = decoded.frames.back();
    ASSERT_EQ(last.size(), QSize(320, 240));
    const QRect area = PictureArea(last.size(), 4.0 / 3.0, ShownShapeOf(c.second, 0)).adjusted(2, 2, -2, -2);
    const QImage picture = last.copy(area);
    const DecodedVideo source = MediaProbe::DecodeVideo(ClipOf(c.second));
    ASSERT_FALSE(source.frames.empty());
    EXPECT_LT(Difference(picture, Shown(source.frames.back(), c.second.rotation, picture.size())), 12.0);
    ExpectBarsAround(last, area);
}

INSTANTIATE_TEST_SUITE_P(Joins, ShownJoinTest,
    ::testing::Values(JoinCase { "Turned90", Turned90 }, JoinCase { "Turned180", Turned180 }, JoinCase { "Ntsc", Ntsc },
        JoinCase { "Phone3gpHeldUpright", Phone3gpTurned },
        // The same codec and size, but another turn: one stream cannot carry both turns.
        JoinCase { "Turned180Lossless", Turned180, true }),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The catalogue's 360p preset made into a PAL DVD frame, whose pixels it names as 64:45.
Conf::IPresetPtr WidePixelPreset()
{
    const Conf::IPresetPtr base = CataloguePreset("mp4_h264_360p");
    if (!base) {
        return nullptr;
    }
    Core::Property node = base->GetPresetProperty();
    node.SetChild(Conf::IPreset::KEY_ID, std::string("test_pal_frame"));
    Core::Property& resize = node.ChildByPath("$$CONTAINER$$/$$STREAMS$$/0/$$VIDEO_RESIZE$$/$$RESIZE$$");
    resize.SetChild("width", std::int64_t(720));
    resize.SetChild("height", std::int64_t(576));
    resize.SetChild(Conf::IFormatCodecVideo::TAG_PIXEL_ASPECT_X, std::int64_t(64));
    resize.SetChild(Conf::IFormatCodecVideo::TAG_PIXEL_ASPECT_Y, std::int64_t(45));
    return Conf::Preset::Create(node);
}

// A preset that names its pixel shape gets it, and pictures are fitted by the shape they show.
TEST_F(ShownFrameTest, PresetPixelShapeIsKept)
{
    const Conf::IPresetPtr preset = WidePixelPreset();
    ASSERT_TRUE(preset);
    for (const Source& source : { Ntsc, Upright, Turned90 }) {
        SCOPED_TRACE(source.name);
        const std::string out = folder.filePath(QString("pal-") + source.name).toStdString();
        const DataItemPtr item = MakeItem(ClipOf(source), preset, out);
        ASSERT_TRUE(ConvertInOneRun({ item }, folder.filePath("temp").toStdString()).success)
            << item->GetProcessingError().GetErrorDescription();

        const ProbedFile probed = MediaProbe::Probe(out);
        ASSERT_FALSE(probed.streams.empty());
        const ProbedStream& video = probed.streams.front();
        EXPECT_EQ(video.width, 720);
        EXPECT_EQ(video.height, 576);
        EXPECT_EQ(video.sarNum, 64);
        EXPECT_EQ(video.sarDen, 45);

        const DecodedVideo decoded = MediaProbe::DecodeVideo(out);
        ASSERT_FALSE(decoded.frames.empty());
        const QImage frame = decoded.frames.front();
        const QRect area = PictureArea(frame.size(), 16.0 / 9.0, ShownShapeOf(source, 0)).adjusted(3, 3, -3, -3);
        const QImage picture = frame.copy(area);
        EXPECT_LT(Difference(picture, Shown(StoredPicture(source), source.rotation, picture.size())), 12.0);
        ExpectBarsAround(frame, area);
    }
}

} // namespace
