/*
 * Checks where a picture is placed in a window and what the raster and OpenGL windows really
 * paint. Placement is tested as plain arithmetic over a table of sizes. The drawing tests pass one
 * numbered frame to the window's renderer from a second thread, add an overlay, grab the result
 * and run it through the shared CheckPicture. The OpenGL test is skipped where the platform is not
 * xcb or no context can be made.
 */
#include "PlaybackTestSupport.h"

#include "playback/GlVideoRenderer/PlayerRenderer.h"
#include "playback/GlVideoRenderer/VideoPlaybackOpenglWindow.h"
#include "playback/GlVideoRenderer/VideoPlaybackRasterWindow.h"
#include "support/MediaFixture.h"
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Zelmar;
using namespace Zelmar::Test;
using namespace Zelmar::Player;

namespace {

// Length of one frame in microseconds, so frame 13 starts at 520000.
constexpr avTime Frame = 40000;
// Must equal the colour the tests pass to SetBackgroundColor, since the bars are compared with it
// exactly.
const QColor Background(18, 19, 22);

// --- Where the picture goes ---

struct PlaceCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    QSize stored;
    // Width of a stored pixel relative to its height. With 64/45, 720 stored columns are shown
    // 1024 wide, so the 576 rows leave 224 free above and below in a height of 1024.
    double pixelAspect;
    QSize area;
    ViewResizeMode mode;
    // A null rectangle when either the picture or the area is empty.
    QRect expected;
};

class PictureRectTest : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(PictureRectTest, KeepsThePictureShapeInsideBars)
{
    const PlaceCase& place = GetParam();
    EXPECT_EQ(PlayerRenderer::PictureRect(place.stored, place.pixelAspect, place.area, place.mode), place.expected);
}

// The fitting scale is the smaller of the two ratios. For 320x240 in 800x400 it is 400/240, giving
// a width of 533 and a left bar of 133 from the 267 left over; the odd pixel goes to the right.
INSTANTIATE_TEST_SUITE_P(Places, PictureRectTest,
    ::testing::Values(
        PlaceCase { "BarsLeftAndRight", QSize(320, 240), 1.0, QSize(800, 400), vrmFit, QRect(133, 0, 533, 400) },
        PlaceCase { "BarsAboveAndBelow", QSize(1920, 1080), 1.0, QSize(640, 480), vrmFit, QRect(0, 60, 640, 360) },
        PlaceCase { "ExactFit", QSize(320, 240), 1.0, QSize(640, 480), vrmFit, QRect(0, 0, 640, 480) },
        // Anamorphic DVD: 720x576 stored, shown 16:9.
        PlaceCase { "WidePixels", QSize(720, 576), 64.0 / 45.0, QSize(1024, 1024), vrmFit, QRect(0, 224, 1024, 576) },
        PlaceCase { "Stretched", QSize(320, 240), 1.0, QSize(800, 400), vrmStretch, QRect(0, 0, 800, 400) },
        PlaceCase { "NoPicture", QSize(), 1.0, QSize(800, 400), vrmFit, QRect() },
        PlaceCase { "NoRoom", QSize(320, 240), 1.0, QSize(0, 0), vrmFit, QRect() }),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// --- The windows ---

class VideoWindowFixture {
public:
    VideoWindowFixture()
    {
        // The streams are taken from this item, so it is made first and kept as a member beside
        // them.
        item = MakePlaybackItem(media.Path(Clip::Mp4H264Aac));
        view = SourceView(*item);
    }

    // The picture numbered 13, as the engine would hand it over.
    Proc::ViewFramePtr Frame13()
    {
        // Seeks on each call, so the result does not depend on what was read before.
        view.video->Seek(13 * Frame);
        return view.video->ReadFrame();
    }

    // Clear with a red square at (10, 10), 20 pixels wide, in device pixels of a window of size
    // logical pixels at the ratio.
    static QImage Overlay(QSize size, qreal ratio)
    {
        // At ratio 2 a 400x200 window gets an 800x400 overlay, with the square at (20, 20) and 40
        // pixels wide.
        QImage overlay(size * ratio, QImage::Format_RGBA8888);
        // A new QImage holds undefined pixels, and whatever is not cleared would cover the
        // picture.
        overlay.fill(Qt::transparent);
        QPainter painter(&overlay);
        painter.fillRect(QRect(QPoint(10, 10) * ratio, QSize(20, 20) * ratio), Qt::red);
        return overlay;
    }

    // The checks every window's picture must pass: bars of the background at the sides, the
    // frame readable inside the picture rectangle, the overlay on top.
    static void CheckPicture(const QImage& shot, QRect pictureRect, qreal ratio)
    {
        // A failed ASSERT leaves only this function; the calling test goes on after it.
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), QSize(400, 200) * ratio);
        // 320x240 in 400x200: a picture 267 wide in the middle.
        EXPECT_EQ(pictureRect, QRect(66, 0, 267, 200));
        const QImage image = shot.convertToFormat(QImage::Format_RGB32);
        // The picture spans x from 66 to 332, so 50 and 380 lie in the bars. Both points are also
        // clear of the overlay, which ends at 30.
        EXPECT_EQ(QColor(image.pixel(QPoint(50, 150) * ratio)), Background) << "no bar on the left";
        EXPECT_EQ(QColor(image.pixel(QPoint(380, 150) * ratio)), Background) << "no bar on the right";
        // The middle of the red square, which lies over the left bar; the overlay thus has to
        // cover the whole window and does not disturb the frame number.
        EXPECT_EQ(QColor(image.pixel(QPoint(20, 20) * ratio)), QColor(Qt::red)) << "no overlay";
        const QRect inside(pictureRect.topLeft() * ratio, pictureRect.size() * ratio);
        // Two pixels are cut from each side so that edges blended with the bars do not affect the
        // reading.
        EXPECT_EQ(TestPattern::FrameNumberOf(image.copy(inside.adjusted(2, 2, -2, -2))), 13);
    }

    MediaFixture media;
    DataItemPtr item;
    Proc::ViewStreams view;
};

TEST(VideoPlaybackRasterWindowTest, DrawsTheFrameLetterboxedWithTheOverlayOnTop)
{
    VideoWindowFixture fixture;
    // Given no renderer, the window has to supply one itself through GetRenderer.
    VideoPlaybackRasterWindow window(nullptr);
    window.resize(400, 200);
    window.SetBackgroundColor(18, 19, 22);
    window.SetResizeMode(vrmFit);
    // The spies are connected before the frame is sent, or early signals would be missed.
    QSignalSpy drawn(&window, &VideoPlaybackRasterWindow::frameDrawn);
    QSignalSpy placed(&window, &VideoPlaybackRasterWindow::imageSizeChange);

    // The engine calls the renderer on its own thread.
    const Proc::ViewFramePtr frame = fixture.Frame13();
    ASSERT_TRUE(frame);
    std::thread engine([&] {
        window.GetRenderer()->SetFrameFormat(frame->GetWidth(), frame->GetHeight(), 1.0);
        window.GetRenderer()->RenderFrame(frame);
    });
    // The thread uses the window and the frame by reference, so it has to finish before the test
    // goes on.
    engine.join();
    window.SetOverlayImage(VideoWindowFixture::Overlay(window.size(), window.devicePixelRatio()));

    const QImage shot = window.Grab();
    VideoWindowFixture::CheckPicture(shot, window.GetPictureRect(), window.devicePixelRatio());
    EXPECT_GE(drawn.count(), 1);
    // The frame, the overlay and the grab together may announce the picture's place only once.
    ASSERT_EQ(placed.count(), 1);
    EXPECT_EQ(placed.front().front().toRect(), QRect(66, 0, 267, 200));
}

TEST(VideoPlaybackRasterWindowTest, AnEmptyFrameLeavesOnlyTheBackground)
{
    VideoWindowFixture fixture;
    VideoPlaybackRasterWindow window(nullptr);
    window.resize(400, 200);
    window.SetBackgroundColor(18, 19, 22);
    window.GetRenderer()->RenderFrame(fixture.Frame13());
    // A null frame takes away the picture set just before it.
    window.GetRenderer()->RenderFrame(nullptr);
    const QImage shot = window.Grab().convertToFormat(QImage::Format_RGB32);
    // This point lies inside the picture area, so a leftover frame would show here.
    EXPECT_EQ(QColor(shot.pixel(200, 100)), Background);
    EXPECT_TRUE(window.GetPictureRect().isNull());
}

TEST(VideoPlaybackRasterWindowTest, ADestroyedWindowIsNoLongerToldOfFrames)
{
    VideoWindowFixture fixture;
    // Made apart from the window, so that the test still holds it once the window is gone.
    PlayerRendererPtr renderer = PlayerRenderer::Create();
    {
        VideoPlaybackRasterWindow window(renderer);
    }
    // The engine may outlive the window: this must neither crash nor post to a dead window.
    renderer->RenderFrame(fixture.Frame13());
    // Delivers anything still queued, so an event wrongly posted to the window would show up here.
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST(VideoPlaybackOpenglWindowTest, DrawsTheFrameLetterboxedWithTheOverlayOnTop)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "OpenGL needs a display; this runs again in a private X server (PlaybackWindowInXServer)";
    }
    // Tried before the media and the window are made, so that a display without OpenGL leads to a
    // skip and not to a failure.
    QOpenGLContext probe;
    if (!probe.create()) {
        GTEST_SKIP() << "no OpenGL context can be made on this display";
    }
    VideoWindowFixture fixture;
    VideoPlaybackOpenglWindow window(nullptr, PlayerRendererPtr());
    window.resize(400, 200);
    window.SetBackgroundColor(18, 19, 22);
    window.SetResizeMode(vrmFit);
    QSignalSpy drawn(&window, &VideoPlaybackOpenglWindow::frameDrawn);
    window.show();
    // The shaders are asked about only after the window is exposed, because OpenGL is set up when
    // it is first shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.IsUsingShaders()) << "the video shaders did not build";

    const Proc::ViewFramePtr frame = fixture.Frame13();
    ASSERT_TRUE(frame);
    // SetFrameFormat is not called here, yet the picture must land in the same rectangle as in the
    // raster test.
    std::thread engine([&] { window.GetRenderer()->RenderFrame(frame); });
    engine.join();
    window.SetOverlayImage(VideoWindowFixture::Overlay(window.size(), window.devicePixelRatio()));
    // The window may already have drawn itself empty, so a counted draw is not enough; the picture
    // rectangle must be set too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.count() >= 1 && !window.GetPictureRect().isNull(); }, 5000));

    const QImage shot = window.grabFramebuffer();
    // QImage::save does not create missing directories.
    QDir().mkpath(OSTREL_SCREENSHOTS);
    // Saved before the checks, so the image is there to look at when they fail. The ratio in the
    // name keeps runs at different scales apart.
    shot.save(QStringLiteral(OSTREL_SCREENSHOTS "/playback-opengl-window-x%1.png").arg(window.devicePixelRatio()));
    VideoWindowFixture::CheckPicture(shot, window.GetPictureRect(), window.devicePixelRatio());
}

} // namespace
