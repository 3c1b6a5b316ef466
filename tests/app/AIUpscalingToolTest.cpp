/*
 * Runs the complete upscaling tool on media files generated into a fixture folder: a file is
 * dropped on the window with hand-made drag events, and the tool's own buttons are clicked.
 * Preview and run finish later, so the tests keep the event loop turning until a page index, a
 * button state or the list of revealed files shows that a step is over. A Tool replaces the folder
 * explorer hook while it lives, and the list it stores marks a successful run. A run needs a fixed
 * order: drop, wait for the preview, choose a factor, wait again, start. Results are then checked
 * by probing the written file, or by its absence after a stop.
 */
#include "AIUpscalingTestSupport.h"
#include "CompositionRoot/BuildAIUpscalingFeature.h"
#include "Features/AIUpscaling/Adapters/StatisticsHandler.h"
#include "Features/AIUpscaling/Details/AIUpscalingDragAndDropArea.h"
#include "Features/AIUpscaling/Details/AIUpscalingEffectSettingsWindow.h"
#include "Features/AIUpscaling/Details/AIUpscalingFrameViewer.h"
#include "Features/AIUpscaling/Details/AIUpscalingScaledPixmap.h"
#include "Features/AIUpscaling/Details/AIUpscalingWindow.h"
#include "Features/AIUpscaling/Details/UpscaleButton.h"
#include "Features/AIUpscaling/UseCases/AIUpscalingInteractor.h"
#include "Features/AIUpscaling/Utils/AIUpscalingDirectoryMediator.h"
#include "Features/AIUpscaling/Utils/Utils.h"
#include "media/ProcessingCore/CoreManager.h"
#include "support/EventWait.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <functional>
#include <memory>

using namespace Zelmar;
using namespace Zelmar::Ostrel;
using Zelmar::Test::MediaFixture;
using Zelmar::Test::MediaProbe;
using Zelmar::Test::VideoSpec;

namespace {

// Returns whether the condition came true within the limit. Events are processed during the wait,
// because a plain sleep would keep queued signals and timers from reaching the window on this
// thread. The default limit is one minute; a whole run is given three.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 60000)
{
    return Zelmar::Test::ProcessEventsUntil(done, milliseconds, 20, 5);
}

// The whole tool as the program builds it for the upscaling launch, opened on one file, with its
// output going next to that file.
class Tool {
public:
    // The hook goes in before the feature is built, so that no request to show a folder can get
    // past it.
    explicit Tool(const std::string& file)
    {
        // The lambda captures this object, so the Tool must stay at one address while the hook is
        // set, and the destructor has to take the hook out.
        AIUpscaling::Utils::SetFolderExplorer(
            [this](const ioPath&, const std::vector<ioPath>& files) { shown = files; });
        interactor = BuildAIUpscalingFeature(nullptr, nullptr, nullptr, true, ioPath());
        // The builder hands back only the interactor, so the window is looked up by type among the
        // top-level widgets. If several match, the last one wins; if none does, the pointer stays
        // null, which is why tests assert it first.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<AIUpscaling::Details::AIUpscalingWindow*>(widget)) {
                window = candidate;
            }
        }
        if (window) {
            auto* chooser = window->GetSettingsWidget()->GetDirectoryMediator();
            // The chooser takes the action's text, so it is read from the action itself and stays
            // right whatever the wording or language.
            chooser->OnActionSelected(chooser->GetSameAsInputAction()->text());
            window->GetDropAreaWidget();
        }
        open = file;
    }
    ~Tool()
    {
        // The feature is released while the hook and its list still exist. The statistics handler
        // is a shared instance that outlives this object, so it is reset too; otherwise the next
        // test would start with this one's connections.
        interactor.reset();
        AIUpscaling::Adapters::StatisticsHandler::Instance().Reset();
        AIUpscaling::Utils::SetFolderExplorer({});
    }

    QPushButton* Upscale() const { return window->GetSettingsWidget()->GetUpscaleButton(); }
    // Both halves are needed: page 1 is also up while a preview loads or when the output is too
    // large, and the Upscale button is disabled in those two states.
    bool PreviewReady() const { return Upscale()->isEnabled() && window->GetMainStack()->currentIndex() == 1; }

    std::shared_ptr<AIUpscaling::UseCases::AIUpscalingInteractor> interactor;
    // Not owned here; null when the search in the constructor finds no such window.
    AIUpscaling::Details::AIUpscalingWindow* window = nullptr;
    // The files of the latest request to show a folder. It stays empty until such a request comes,
    // so the tests read a filled list as a run that ended well.
    std::vector<ioPath> shown;
    std::string open;
};

class UpscalingTool : public TestSupport::CoreStartedTest {
protected:
    // Drops the file on the tool as a file manager would hand it over.
    static void Drop(Tool& tool, const std::string& path)
    {
        // The drag events only point at this data and do not own it, so it must live through both
        // sends and is deleted by hand afterwards.
        QMimeData* data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(QString::fromStdString(path)) });
        QWidget* target = tool.window->GetDropAreaWidget();
        // The enter event comes first, as in a real drag, where the target accepts or refuses
        // there. Both sends are synchronous: when this method returns, the tool's drop handler has
        // already run.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        delete data;
    }

    MediaFixture fixture;
};

// One row of the factor table: the button to press and the growth expected of each side. The name
// goes into the clip's file name and into the test's name, where gtest takes only letters, digits
// and underscores.
struct FactorCase {
    const char* name;
    int control; // the scale button
    int multiplier;
};

class UpscalingToolFactors : public UpscalingTool, public ::testing::WithParamInterface<FactorCase> { };

// Follows one clip from the drop to the written file. The 160x96 source must come out as 320x192
// at 2x, 640x384 at 4x and 1280x768 at 8x.
TEST_P(UpscalingToolFactors, AWholeClipIsUpscaledThroughTheWindow)
{
    VideoSpec spec;
    spec.width = 160;
    spec.height = 96;
    spec.seconds = 1.0;
    // The name contains a space, so the path handling is exercised with one: "clip x2.mp4" has to
    // give "Upscale_clip x2.mp4".
    spec.fileName = std::string("clip ") + GetParam().name + ".mp4";
    const std::string clip = fixture.Make(spec);
    Tool tool(clip);
    ASSERT_TRUE(tool.window);
    ASSERT_TRUE(tool.window->isVisible());
    tool.window->resize(1000, 640);
    EXPECT_EQ(tool.window->GetMainStack()->currentIndex(), 0);

    Drop(tool, clip);
    ASSERT_TRUE(WaitUntil([&] { return tool.PreviewReady(); })) << "no preview";
    auto* viewer = tool.window->GetFrameViewerWidget();
    EXPECT_FALSE(viewer->GetInputPicture()->GetPixmap().isNull());

    // The click is handled before it returns, so the wait below begins from the state the handler
    // leaves.
    tool.window->GetSettingsWidget()->GetScaleButton(GetParam().control)->click();
    ASSERT_TRUE(WaitUntil([&] { return tool.PreviewReady(); })) << "no preview at the factor";
    EXPECT_EQ(viewer->GetOutputResolutionLabel()->text(),
        QStringLiteral("%1x%2").arg(160 * GetParam().multiplier).arg(96 * GetParam().multiplier));
    EXPECT_FALSE(viewer->GetOutputPicture()->IsPlaceholder());

    tool.Upscale()->click();
    // The wait ends through the explorer hook, so a run that fails uses up the whole three minutes
    // before the test reports it.
    ASSERT_TRUE(WaitUntil([&] { return !tool.shown.empty(); }, 180000)) << "the run did not end well";
    const std::string output = QDir(QString::fromStdString(fixture.Dir()))
                                   .filePath(QStringLiteral("Upscale_clip %1.mp4").arg(GetParam().name))
                                   .toStdString();
    // Comparing the whole list also proves that exactly one file was revealed.
    ASSERT_EQ(tool.shown, std::vector<ioPath> { ioPath(output) });
    // The tool is ready for the next file.
    EXPECT_EQ(tool.window->GetMainStack()->currentIndex(), 0);
    const auto probed = MediaProbe::Probe(output);
    ASSERT_TRUE(probed.opened) << probed.error;
    const auto video = probed.FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->width, 160 * GetParam().multiplier);
    EXPECT_EQ(video->height, 96 * GetParam().multiplier);
    // A tenth of a second is allowed, as frame and audio packet lengths need not add up to exactly
    // one second.
    EXPECT_NEAR(probed.seconds, 1.0, 0.1);
    EXPECT_TRUE(probed.FirstOf("audio"));
}

// Button index and multiplier belong together: 0, 1 and 2 stand for 2, 4 and 8.
INSTANTIATE_TEST_SUITE_P(Factors, UpscalingToolFactors,
    ::testing::Values(FactorCase { "x2", 0, 2 }, FactorCase { "x4", 1, 4 }, FactorCase { "x8", 2, 8 }),
    [](const ::testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.name); });

// Wide pixels stay wide: an old phone's 176x144 H.263 clip whose container shows it at 16:9 is
// shown at 16:9 after upscaling, whichever way the tool enlarges it (the network for 2x and 4x,
// the plain resize for 8x). Its frames know only H.263's standard 12:11 pixels.
TEST_P(UpscalingToolFactors, AnAnamorphicClipKeepsItsShownShape)
{
    if (!MediaFixture::HasEncoder("h263")) {
        GTEST_SKIP() << "this libavcodec has no h263 encoder to write the source";
    }
    VideoSpec spec;
    spec.container = "3gp";
    spec.videoCodec = "h263";
    spec.width = 176;
    spec.height = 144;
    // With 16:11 pixels the picture is shown at 176*16 / (144*11) = 2816/1584, which is 16:9. With
    // 12:11 pixels it would be 2112/1584, or 4:3, so losing the container's value shows up
    // clearly.
    spec.pixelAspectNum = 16;
    spec.pixelAspectDen = 11;
    spec.seconds = 0.4;
    spec.fileName = std::string("wide ") + GetParam().name + ".3gp";
    const std::string clip = fixture.Make(spec);
    Tool tool(clip);
    ASSERT_TRUE(tool.window);
    Drop(tool, clip);
    ASSERT_TRUE(WaitUntil([&] { return tool.PreviewReady(); })) << "no preview";
    tool.window->GetSettingsWidget()->GetScaleButton(GetParam().control)->click();
    ASSERT_TRUE(WaitUntil([&] { return tool.PreviewReady(); })) << "no preview at the factor";
    tool.Upscale()->click();
    ASSERT_TRUE(WaitUntil([&] { return !tool.shown.empty(); }, 180000)) << "the run did not end well";
    const std::string output = QDir(QString::fromStdString(fixture.Dir()))
                                   .filePath(QStringLiteral("Upscale_wide %1.3gp").arg(GetParam().name))
                                   .toStdString();
    const auto video = MediaProbe::Probe(output).FirstOf("video");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->width, 176 * GetParam().multiplier);
    EXPECT_EQ(video->height, 144 * GetParam().multiplier);
    // A zero numerator would make the shape computed below meaningless, so the test ends here in
    // that case.
    ASSERT_GT(video->sarNum, 0);
    // The factor cancels out: at 2x, 352*16 / (288*11) is again 1.778. Comparing the shape, not
    // the pair itself, accepts any equal ratio.
    const double shown = double(video->width) * video->sarNum / (double(video->height) * video->sarDen);
    EXPECT_NEAR(shown, 16.0 / 9.0, 0.01) << "stored with pixels " << video->sarNum << ":" << video->sarDen;
}

TEST_F(UpscalingTool, StopEndsTheRunLeavingNoOutputAndTheFileOpen)
{
    VideoSpec spec;
    spec.width = 320;
    spec.height = 180;
    // Long enough for the run to be still going when Stop is clicked; a short clip could finish
    // first and leave an output.
    spec.seconds = 20.0;
    spec.fileName = "long clip.mp4";
    const std::string clip = fixture.Make(spec);
    Tool tool(clip);
    ASSERT_TRUE(tool.window);
    Drop(tool, clip);
    ASSERT_TRUE(WaitUntil([&] { return tool.PreviewReady(); }));
    tool.window->GetSettingsWidget()->GetScaleButton(2)->click();
    ASSERT_TRUE(WaitUntil([&] { return tool.PreviewReady(); }));
    tool.Upscale()->click();
    // Stop is clicked only once the progress page is up, so that there is a run to end.
    ASSERT_TRUE(WaitUntil([&] { return tool.window->GetInnerStack()->currentIndex() == 1; })) << "no progress shown";
    tool.window->GetSettingsWidget()->GetStopButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return tool.window->GetInnerStack()->currentIndex() == 0; }, 60000))
        << "the run did not stop";
    // An empty list here means the stopped run was not announced as a finished one.
    EXPECT_TRUE(tool.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(QDir(QString::fromStdString(fixture.Dir())).filePath("Upscale_long clip.mp4")));
    // The file stays open and can be upscaled again.
    EXPECT_EQ(tool.window->GetMainStack()->currentIndex(), 1);
    EXPECT_TRUE(tool.Upscale()->isEnabled());
}

TEST_F(UpscalingTool, AnAudioFileGivesTheMessageAndTheDropPageStays)
{
    VideoSpec spec;
    spec.container = "mp3";
    spec.videoCodec = "";
    spec.audioCodec = "libmp3lame";
    spec.fileName = "sound.mp3";
    if (!MediaFixture::HasEncoder("libmp3lame")) {
        GTEST_SKIP() << "libmp3lame is not in this libavcodec";
    }
    const std::string sound = fixture.Make(spec);
    Tool tool(sound);
    ASSERT_TRUE(tool.window);
    // The error box is modal: answer it as the user would.
    bool boxSeen = false;
    QString said;
    // The timer has to be armed before the drop: the box blocks inside the drop handler, and only
    // the box's own event loop can fire it.
    QTimer::singleShot(200, [&boxSeen, &said] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The check by class name is what makes the cast below valid. The text is copied
            // before the close, so it does not depend on the box afterwards.
            if (widget->isVisible() && widget->inherits("QMessageBox")) {
                boxSeen = true;
                said = static_cast<QMessageBox*>(widget)->text();
                widget->close();
            }
        }
    });
    // Returns only after the box has been closed, so its text can be checked at once without a
    // wait.
    Drop(tool, sound);
    EXPECT_TRUE(boxSeen);
    // A good sound file: what the tool cannot do, not a damaged file and a call for support.
    EXPECT_TRUE(said.contains(QStringLiteral("Audio cannot be upscaled"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("damaged"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Support"))) << said.toStdString();
    EXPECT_EQ(tool.window->GetMainStack()->currentIndex(), 0);
    EXPECT_FALSE(tool.Upscale()->isEnabled());
    // Nothing holds the window: it closes.
    EXPECT_TRUE(tool.window->close());
}

} // namespace
