// The overlays of the tools that draw on the picture, offscreen: the coordinator's presenters,
// the overlay layer it hands the renderer (straight alpha, pixels of its own), the video window's
// reports taken up on the GUI thread, and the placement rules of the two presenters.
#include "Constants/EffectKeys.h"
#include "Player/CaptionsEffectPresenter.h"
#include "Player/ImageWatermarkEffectPresenter.h"
#include "Player/PlayerEffectCoordinator.h"
#include "Player/SelectionFrameWidget.h"
#include "Player/TextWatermarkItem.h"
#include "base/PropertyTree/Property.h"
#include "base/RefCount/RefCountImpl.h"
#include "media/MediaData/ViewFrame.h"
#include "media/OstrelCore/CaptionsGenerator.h"
#include "playback/GlVideoRenderer/PlayerRenderer.h"
#include "playback/GlVideoRenderer/VideoPlaybackRasterWindow.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDataStream>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace Zelmar {
namespace {

namespace Keys = Ostrel::EffectKeys;

// Writes a colour as the hex digits of its QDataStream form, which is how the captions' colour
// properties are passed here.
std::string Hex(const QColor& color)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    // The stream version is pinned because the bytes Qt writes for a type may differ between
    // stream versions.
    stream.setVersion(QDataStream::Qt_5_12);
    stream << color;
    return bytes.toHex().toStdString();
}

// The smallest parameter tree these tests need for a caption. Fill and outline are both white, so
// a pixel of the caption that isn't white points to wrong alpha handling and not to the outline.
Core::Property Caption(const std::string& text, int transparency)
{
    Core::Property tree(Keys::GUI_EFFECT_CAPTIONS);
    tree.AddChild(Keys::CAPTIONS_TEXT, text);
    tree.AddChild(Keys::CAPTIONS_FILL_COLOR, Hex(Qt::white));
    tree.AddChild(Keys::CAPTIONS_OUTLINE_COLOR, Hex(Qt::white));
    // The cast makes the property a 64-bit integer, as the spans and picture sizes in the other
    // trees are.
    tree.AddChild(Keys::CAPTIONS_TRANSPARENCY, std::int64_t(transparency));
    return tree;
}

// Keeps every layer it is given.
class LayerRecorder : public Player::IVideoRenderer {
public:
    void RenderFrame(const Proc::ViewFramePtr&) override { }
    // A null frame is recorded too, since that is how a layer is taken away. The stored pointer
    // keeps the frame alive after the caller has let go of it.
    void RenderLayer(const Proc::ViewFramePtr& frame, unsigned layer) override { layers.emplace_back(frame, layer); }
    void SetFrameFormat(int, int, double) override { }
    std::vector<std::pair<Proc::ViewFramePtr, unsigned>> layers;
};

class PreviewOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        playerWidget.resize(320, 180);
        // The fixture and the coordinator share the recorder by reference count, so the layers can
        // still be read after the coordinator is gone.
        recorder = new RefCountImpl<LayerRecorder>();
        coordinator = std::make_unique<PlayerEffectCoordinator>();
        // Linking comes first, because the view resized below is obtained from the linked
        // coordinator.
        coordinator->SetLinkToPlayer(&playerWidget, &window, Player::IVideoRendererPtr(recorder.get()));
        coordinator->UpdateSelectionFrameGeometry();
        coordinator->GetSelectionFrameView()->resize(320, 180);
        // View and picture both cover 320 x 180 from the origin, so a point in the scene, in the
        // view and in the picture has the same numbers. The drag test relies on this.
        coordinator->HandleImageSizeChange(QRect(0, 0, 320, 180));
    }

    // The picture last sent to the renderer. It is null both when nothing has been sent and when
    // the last call cleared the layer, so a null image means that no caption is shown.
    QImage LastOverlay() const
    {
        if (recorder->layers.empty() || !recorder->layers.back().first) {
            return QImage();
        }
        return recorder->layers.back().first->ToImage();
    }

    QWidget playerWidget;
    Player::VideoPlaybackRasterWindow window { Player::PlayerRenderer::Create() };
    boost::intrusive_ptr<LayerRecorder> recorder;
    // Declared last and therefore destroyed first, while the widget, the window and the recorder
    // it was linked to still exist.
    std::unique_ptr<PlayerEffectCoordinator> coordinator;
};

TEST(PreviewOverlay, PresentersOnlyForTheToolsThatDrawAndOnlyOnceLinked)
{
    PlayerEffectCoordinator coordinator;
    // An empty name is refused as a bad argument even before linking, while a known tool at this
    // stage fails because of the missing link.
    EXPECT_THROW(coordinator.CreateEffectPresenter(std::string()), std::invalid_argument);
    EXPECT_THROW(coordinator.CreateEffectPresenter(Keys::GUI_EFFECT_CAPTIONS), std::logic_error);
    QWidget widget;
    // A renderer is required but a window is not. The refused call leaves the coordinator
    // unlinked, so the next one succeeds, and only a link after that is an error of order.
    EXPECT_THROW(coordinator.SetLinkToPlayer(&widget, nullptr, nullptr), std::invalid_argument);
    coordinator.SetLinkToPlayer(&widget, nullptr, Player::PlayerRenderer::Create());
    EXPECT_THROW(coordinator.SetLinkToPlayer(&widget, nullptr, Player::PlayerRenderer::Create()), std::logic_error);
    // Tools without a presenter of their own give null and don't throw, so callers have to check
    // the result.
    EXPECT_EQ(coordinator.CreateEffectPresenter(Keys::GUI_EFFECT_CROP), nullptr);
    EXPECT_EQ(coordinator.CreateEffectPresenter(Keys::GUI_EFFECT_ADJUST_COLORS), nullptr);
    EXPECT_NE(coordinator.CreateEffectPresenter(Keys::GUI_EFFECT_WATERMARK), nullptr);
}

// A half-transparent white caption reaches the renderer as white at half alpha, not as grey: the
// rendered picture is premultiplied, the layer is not.
TEST_F(PreviewOverlayTest, TheCaptionReachesTheOverlayLayerWithStraightAlpha)
{
    coordinator->SetActiveEffect(Keys::GUI_EFFECT_CAPTIONS);
    coordinator->OnEffectParametersChanged(Keys::GUI_EFFECT_CAPTIONS, Caption("Hello", 128));
    ASSERT_FALSE(recorder->layers.empty());
    EXPECT_EQ(recorder->layers.back().second, Player::IVideoRenderer::OVERLAY_LAYER);
    const QImage overlay = LastOverlay();
    ASSERT_FALSE(overlay.isNull());
    int halfAlpha = 0;
    int greyed = 0;
    for (int y = 0; y < overlay.height(); ++y) {
        for (int x = 0; x < overlay.width(); ++x) {
            const QColor pixel = overlay.pixelColor(x, y);
            // Transparency 128 leaves an alpha of 255 - 128 = 127, in the middle of this range.
            // Clear ground and opaque pixels are not counted.
            if (pixel.alpha() > 100 && pixel.alpha() < 160) {
                ++halfAlpha;
                // Straight white keeps red at 255. If premultiplied values were passed on as they
                // are, red would be about 127 at this alpha and the pixel would count as grey.
                greyed += pixel.red() < 200 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(halfAlpha, 50) << "no half-transparent caption on the layer";
    EXPECT_EQ(greyed, 0);

    // Another tool takes the caption away.
    coordinator->SetActiveEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
    // Removal is a call of its own with a null frame. Without it the renderer would go on showing
    // the last caption.
    EXPECT_EQ(recorder->layers.back().first, nullptr);
    EXPECT_EQ(playerWidget.findChildren<QGraphicsView*>().front()->scene()->items().size(), 0);
}

// Whether a row of the picture holds the caption's strokes.
bool InkedRow(const QImage& image, int y)
{
    for (int x = 0; x < image.width(); ++x) {
        // The threshold ignores faint antialiased edges, which differ between a caption drawn
        // small and one scaled down.
        if (image.pixelColor(x, y).alpha() > 96) {
            return true;
        }
    }
    return false;
}

// A long caption in the preview lies on the lines the output lays it on, at the output's sizes,
// however much smaller the preview shows the picture.
TEST_F(PreviewOverlayTest, ALongCaptionLiesOnTheOutputsLines)
{
    std::string text;
    while (text.size() < 200) {
        text += "The quick brown fox jumps over the lazy dog. ";
    }
    // The sentence has 45 characters, so the loop stops at 225 after five rounds and the text is
    // cut to exactly 200.
    text.resize(200);
    Core::Property tree = Caption(text, 0);
    // The font is written out so that the preview and the output generator below are sure to use
    // the same one.
    tree.AddChild(Keys::CAPTIONS_FONT, CaptionsGenerator::ToHex(CaptionsGenerator().GetFont()).toStdString());
    // Fractions of the picture, not pixels. On a picture of 1920 x 1080 this is a frame 1536 wide
    // and 432 high.
    const QRectF frame(0.1, 0.5, 0.8, 0.4);
    tree.AddChild(Keys::SELECTION_FRAME_X, frame.x());
    tree.AddChild(Keys::SELECTION_FRAME_Y, frame.y());
    tree.AddChild(Keys::SELECTION_FRAME_WIDTH, frame.width());
    tree.AddChild(Keys::SELECTION_FRAME_HEIGHT, frame.height());
    // The output's size travels with the parameters, which lets the preview break lines as the
    // output does although it draws on a much smaller picture.
    tree.AddChild(Keys::CAPTIONS_PICTURE_WIDTH, std::int64_t(1920));
    tree.AddChild(Keys::CAPTIONS_PICTURE_HEIGHT, std::int64_t(1080));
    coordinator->SetActiveEffect(Keys::GUI_EFFECT_CAPTIONS);
    coordinator->OnEffectParametersChanged(Keys::GUI_EFFECT_CAPTIONS, tree);
    const QImage overlay = LastOverlay().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(overlay.isNull());

    CaptionsGenerator output;
    output.Initialize(tree);
    output.SetResolution(1920, 1080);
    // With a single line there would be no line breaks to compare, so the test insists on at least
    // two.
    ASSERT_GE(output.LayOut().lines.size(), 2);
    // The frame's place on the overlay. On an overlay of 320 x 180 it starts at 32, 90 and
    // measures 256 x 72.
    const QRect shown(int(frame.x() * overlay.width()), int(frame.y() * overlay.height()),
        int(frame.width() * overlay.width()), int(frame.height() * overlay.height()));
    const QImage expected = output.Render()
                                .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    const QImage preview = overlay.copy(shown);
    int agreeing = 0;
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y) {
        // Rows are compared, not pixels: ink and gaps at the same heights mean the same lines at
        // the same size, while small differences in smoothing don't matter.
        agreeing += InkedRow(preview, y) == InkedRow(expected, y) ? 1 : 0;
        inked += InkedRow(expected, y) ? 1 : 0;
    }
    // Guards against agreement between two nearly empty pictures. Of 72 rows, more than 24 need
    // ink and at least 64 have to agree.
    EXPECT_GT(inked, shown.height() / 3);
    EXPECT_GE(agreeing, shown.height() * 9 / 10) << agreeing << " of " << shown.height() << " rows agree";
}

// The caption is over the preview only while the playhead is in its span, as in the output;
// no span is the whole clip. The layer is sent again only when the caption comes or goes.
TEST_F(PreviewOverlayTest, TheCaptionIsShownOnlyWhileThePlayheadIsInItsSpan)
{
    const auto spanned = [](std::int64_t fromUs, std::int64_t untilUs) {
        Core::Property tree = Caption("Span", 0);
        tree.AddChild(Keys::CAPTIONS_SHOW_FROM, fromUs);
        tree.AddChild(Keys::CAPTIONS_SHOW_UNTIL, untilUs);
        return tree;
    };
    struct Case {
        const char* name;
        std::int64_t fromUs;
        std::int64_t untilUs;
        std::vector<std::pair<qint64, bool>> steps; // playhead, caption shown
    };
    // The start belongs to the span and the end does not: with 2 to 4 seconds the caption is there
    // at 2'000'000 and gone at 4'000'000. An end of 0 means no end. The last step of the first
    // case jumps backwards, so the answer must follow the position and not the direction of play.
    const Case cases[] = {
        { "a span in the middle", 2'000'000, 4'000'000,
            { { 0, false }, { 1'999'999, false }, { 2'000'000, true }, { 3'000'000, true }, { 4'000'000, false },
                { 9'000'000, false }, { 2'500'000, true } } },
        { "from a time to the clip's end", 1'000'000, 0, { { 0, false }, { 1'000'000, true }, { 60'000'000, true } } },
        { "the whole clip", 0, 0, { { 0, true }, { 5'000'000, true }, { 60'000'000, true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->OnPlaybackPositionChanged(0);
        coordinator->SetActiveEffect(Keys::GUI_EFFECT_CAPTIONS);
        coordinator->OnEffectParametersChanged(Keys::GUI_EFFECT_CAPTIONS, spanned(c.fromUs, c.untilUs));
        // Taken after the parameters were applied at position 0, so the first step, which repeats
        // that position, is expected to send nothing.
        bool shown = !LastOverlay().isNull();
        for (const auto& [position, expected] : c.steps) {
            const std::size_t before = recorder->layers.size();
            coordinator->OnPlaybackPositionChanged(position);
            EXPECT_EQ(!LastOverlay().isNull(), expected) << "at " << position;
            // One more layer when the caption appears or disappears, none while it stays as it
            // was. Sending the layer at each position would fail here.
            EXPECT_EQ(recorder->layers.size(), before + (expected != shown ? 1 : 0)) << "at " << position;
            shown = expected;
        }
        // Leaving the tool takes the caption away, so the next case doesn't start with one left
        // over.
        coordinator->SetActiveEffect(Keys::GUI_EFFECT_ADJUST_AUDIO);
    }

    // A tool opened with the playhead outside the span starts without the caption, and a span
    // changed to take the playhead in brings it.
    coordinator->OnPlaybackPositionChanged(8'000'000);
    coordinator->SetActiveEffect(Keys::GUI_EFFECT_CAPTIONS);
    coordinator->OnEffectParametersChanged(Keys::GUI_EFFECT_CAPTIONS, spanned(0, 5'000'000));
    EXPECT_TRUE(LastOverlay().isNull());
    // The playhead still stands at 8 seconds, past the earlier end of 5. Only the parameters
    // change, so they alone have to cause the caption to be evaluated again.
    coordinator->OnEffectParametersChanged(Keys::GUI_EFFECT_CAPTIONS, spanned(0, 0));
    EXPECT_FALSE(LastOverlay().isNull());
}

// The layer's pixels are its own: they outlive the picture they were rendered into, the view
// and the coordinator.
TEST_F(PreviewOverlayTest, TheOverlayFrameOutlivesTheImageItCameFrom)
{
    coordinator->SetActiveEffect(Keys::GUI_EFFECT_CAPTIONS);
    coordinator->OnEffectParametersChanged(Keys::GUI_EFFECT_CAPTIONS, Caption("Kept", 0));
    ASSERT_FALSE(recorder->layers.empty());
    // A counted reference of the test's own, which keeps the frame alive once the coordinator and
    // the recorder's list have let go of it.
    const Proc::ViewFramePtr frame = recorder->layers.back().first;
    ASSERT_TRUE(frame);
    const QImage before = frame->ToImage();
    coordinator.reset();
    recorder->layers.clear();
    const QImage after = frame->ToImage();
    EXPECT_EQ(before, after);
}

// The video window reports from the thread it draws on; the coordinator takes the report up
// on its own thread.
TEST_F(PreviewOverlayTest, ReportsOfTheVideoWindowAreTakenUpOnTheGuiThread)
{
    coordinator->SetActiveEffect(Keys::GUI_EFFECT_CAPTIONS);
    std::thread drawing([this] { emit window.imageSizeChange(QRect(10, 20, 200, 100)); });
    // Once the thread has ended the signal has surely been emitted, so an unchanged rectangle
    // below means that the report is waiting in this thread's event queue. processEvents then
    // delivers it.
    drawing.join();
    EXPECT_EQ(coordinator->GetWorkRect(), QRect(0, 0, 320, 180)) << "changed on the drawing thread";
    QCoreApplication::processEvents();
    EXPECT_EQ(coordinator->GetWorkRect(), QRect(10, 20, 200, 100));
    // The new rectangle has to reach the active presenter too, since the overlay is placed by it.
    EXPECT_EQ(coordinator->GetActivePresenter()->GetWorkRect(), QRectF(10, 20, 200, 100));
}

TEST_F(PreviewOverlayTest, AStreamChangeRefreshesTheOverlayOnceAtTheNextPicture)
{
    coordinator->SetActiveEffect(Keys::GUI_EFFECT_CAPTIONS);
    coordinator->OnEffectParametersChanged(Keys::GUI_EFFECT_CAPTIONS, Caption("Once", 0));
    const std::size_t before = recorder->layers.size();
    coordinator->OnVideoStreamSet();
    coordinator->HandleImageDrawBegin();
    coordinator->HandleImageDrawBegin();
    // One layer for all three calls together: the stream change asks for a refresh, the first
    // picture carries it out and the second finds nothing left to do.
    EXPECT_EQ(recorder->layers.size(), before + 1);
}

// A drag over the picture moves the caption's frame, and its panel hears where it came to rest.
TEST_F(PreviewOverlayTest, DraggingTheCaptionOverTheVideoWindowTellsItsPanel)
{
    struct Listener : Ostrel::ISelectionFrameEventListener {
        void OnSelectionFrameChanged(const CropFrameSettings& settings) override { frames.push_back(settings.frame); }
        std::vector<QRectF> frames;
    } listener;
    // The listener is registered under the tool's key, which ties the frame's changes to the panel
    // of that tool.
    coordinator->RegisterSelectionFrameListener(Keys::GUI_EFFECT_CAPTIONS, &listener);
    coordinator->SetActiveEffect(Keys::GUI_EFFECT_CAPTIONS);
    coordinator->OnEffectParametersChanged(Keys::GUI_EFFECT_CAPTIONS, Caption("Drag me", 0));
    auto presenter = std::dynamic_pointer_cast<CaptionsEffectPresenter>(coordinator->GetActivePresenter());
    ASSERT_TRUE(presenter);
    const QRectF before = presenter->GetItem()->GetFrameInScene();
    ASSERT_FALSE(before.isEmpty());
    // Pressing at the centre makes sure the drag begins inside the caption's frame.
    const QPointF from = before.center();
    const QPointF to = from - QPointF(60, 40);
    // The video window lies exactly under the view: its points are the view's, on the screen too.
    QWidget* viewport = coordinator->GetSelectionFrameView()->viewport();
    const auto event = [viewport](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        return QMouseEvent(type, at, at, QPointF(viewport->mapToGlobal(at.toPoint())), button, buttons, Qt::NoModifier);
    };
    QMouseEvent press = event(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Qt reports a move with no button of its own but with the held ones in the second set. The
    // release is the reverse: it names the left button, which is then no longer held.
    QMouseEvent move = event(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QMouseEvent release = event(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // The events go to the video window and not to the view, so the test also covers their way
    // from the window to the caption.
    QCoreApplication::sendEvent(&window, &press);
    QCoreApplication::sendEvent(&window, &move);

    QCoreApplication::sendEvent(&window, &release);
    // One report for the whole drag, not one for each event.
    ASSERT_EQ(listener.frames.size(), 1u);
    const QRectF after = presenter->GetItem()->GetFrameInScene();
    EXPECT_NEAR(after.x(), before.x() - 60, 1.0);
    EXPECT_NEAR(after.y(), before.y() - 40, 1.0);
    // The panel gets fractions of the picture, so the scene's x is divided by the width of 320
    // before comparing.
    EXPECT_NEAR(listener.frames[0].x(), after.x() / 320.0, 0.01);
}

TEST(CaptionsPresenter, TransparencyOutsideTheRangeIsRefusedAndAMissingTextClears)
{
    QGraphicsScene scene;
    CaptionsEffectPresenter presenter(&scene, nullptr);
    presenter.SetWorkRect(QRectF(0, 0, 640, 360));
    // The range is 0 to 255 with both ends allowed. 256 and -1 are the nearest values outside it.
    EXPECT_NO_THROW(presenter.ApplyParameters(Caption("Text", 255)));
    EXPECT_THROW(presenter.ApplyParameters(Caption("Text", 256)), std::logic_error);
    EXPECT_THROW(presenter.ApplyParameters(Caption("Text", -1)), std::logic_error);
    presenter.ApplyParameters(Caption("Text", 0));
    EXPECT_TRUE(presenter.HasOverlay());
    // A tree without a text property is valid and clears the caption, unlike a transparency out of
    // range, which throws.
    presenter.ApplyParameters(Core::Property(Keys::GUI_EFFECT_CAPTIONS));
    EXPECT_FALSE(presenter.HasOverlay());
    presenter.SetVisible(false);
    presenter.ApplyParameters(Caption("Hidden", 0));
    // While the presenter is hidden, applying parameters leaves the item without text.
    EXPECT_EQ(presenter.GetItem()->GetText(), QString());
}

TEST(WatermarkPresenter, APictureIsPlacedAtItsSizeInHalfThePictureAtMost)
{
    const QRectF work(0, 0, 640, 360);
    // The limit is half of 640 x 360, that is 320 x 180. A picture of 400 x 200 is scaled by 0.8,
    // the smaller of 320/400 and 180/200, to 320 x 160 and centred at 160, 100. One of 100 x 50
    // fits and is not enlarged. One of 1000 x 1000 is held by the height and becomes 180 x 180.
    EXPECT_EQ(ImageWatermarkEffectPresenter::DefaultFrame(work, 400, 200), QRectF(160, 100, 320, 160));
    EXPECT_EQ(ImageWatermarkEffectPresenter::DefaultFrame(work, 100, 50), QRectF(270, 155, 100, 50));
    EXPECT_EQ(ImageWatermarkEffectPresenter::DefaultFrame(work, 1000, 1000), QRectF(230, 90, 180, 180));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mark.png"));
    QImage picture(100, 50, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path));
    QGraphicsScene scene;
    ImageWatermarkEffectPresenter presenter(&scene, nullptr);
    presenter.SetWorkRect(work);
    Core::Property tree(Keys::GUI_EFFECT_WATERMARK);
    tree.AddChild(Keys::WATERMARK_IMAGE_PATH, path.toStdString());
    presenter.ApplyParameters(tree);
    EXPECT_TRUE(presenter.HasOverlay());
    Core::Property missing(Keys::GUI_EFFECT_WATERMARK);
    missing.AddChild(Keys::WATERMARK_IMAGE_PATH, dir.filePath(QStringLiteral("none.png")).toStdString());
    // The error comes before the current picture is given up, so a path that can't be loaded
    // changes nothing on the screen.
    EXPECT_THROW(presenter.ApplyParameters(missing), std::logic_error);
    EXPECT_TRUE(presenter.HasOverlay()) << "a failed load keeps the picture shown";
    Core::Property empty(Keys::GUI_EFFECT_WATERMARK);
    // An empty path is a request to remove the picture and doesn't throw, in contrast to the path
    // of a file that doesn't exist.
    empty.AddChild(Keys::WATERMARK_IMAGE_PATH, std::string());
    presenter.ApplyParameters(empty);
    EXPECT_FALSE(presenter.HasOverlay());
}

} // namespace
} // namespace Zelmar
