/*
 * Checks the feature's small helpers one at a time: the open dialog's filter text, model loading,
 * output names, folder creation, the button adapter and the message texts. No media is processed;
 * format lists and the error box are passed in as functions, and files are written only to
 * temporary folders. The model folder is a shared setting, so the test that changes it also puts
 * it back.
 */
#include "Features/AIUpscaling/Details/AIUpscalingButtonAdapter.h"
#include "Features/AIUpscaling/Details/AIUpscalingMessageManager.h"
#include "Features/AIUpscaling/UseCases/IAIUpscalingButtonPresenterObserver.h"
#include "Features/AIUpscaling/Utils/Utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

using namespace Zelmar;
namespace Utils = Zelmar::Ostrel::AIUpscaling::Utils;
namespace Details = Zelmar::Ostrel::AIUpscaling::Details;
namespace Entity = Zelmar::Ostrel::Entity;

namespace {

// The first entry joins the extensions of all groups, here mp4, mkv and png, and one entry per
// group follows in the given order. The tip appears in brackets only where a group has one, so
// "Images" goes straight to its patterns. Qt separates entries by a double semicolon.
TEST(AIUpscalingUtils, OpenFileFilterListsEveryGroupAndEndsWithAllFiles)
{
    const auto extensions = [](const std::string& group) {
        return group == "video" ? std::vector<std::string> { "mp4", "mkv" } : std::vector<std::string> { "png" };
    };
    const auto tip
        = [](const std::string& group) { return group == "video" ? std::string("MP4, MKV") : std::string(); };
    const auto translate
        = [](const std::string& group) { return group == "video" ? std::string("Vidéo") : std::string("Images"); };
    const QString filter = Utils::BuildOpenFileFilter({ "video", "images" }, extensions, tip, translate);
    EXPECT_EQ(filter.toStdString(),
        "All Media Files (*.mp4;*.avi;*.mp3;...) (*.mp4 *.mkv *.png );;"
        "Vidéo (MP4, MKV) (*.mp4 *.mkv );;"
        "Images (*.png );;"
        "All Files (*.*)");
}

TEST(AIUpscalingUtils, ModelsAreReadPerFactorAndTheShippedOnesLoad)
{
    EXPECT_EQ(Utils::ModelResourcePath(Entity::ScaleFactor2x).toStdString(), ":/AI/Upscaling/ecbsr_x2.onnx");
    EXPECT_EQ(Utils::ModelResourcePath(Entity::ScaleFactor4x).toStdString(), ":/AI/Upscaling/ecbsr_x4.onnx");
    EXPECT_FALSE(Utils::LoadModelData(Entity::ScaleFactor2x).empty());
    EXPECT_FALSE(Utils::LoadModelData(Entity::ScaleFactor4x).empty());
    QTemporaryDir empty;
    // A folder without models gives empty data, not an exception, so callers have to check for
    // emptiness.
    Utils::SetModelFolder(empty.path());
    EXPECT_TRUE(Utils::LoadModelData(Entity::ScaleFactor2x).empty());
    // Brings the shipped models back, as the next check confirms. Without this, later loads in the
    // same process would look in the temporary folder.
    Utils::SetModelFolder(QString());
    EXPECT_FALSE(Utils::LoadModelData(Entity::ScaleFactor2x).empty());
}

// Each pass creates the file whose name it was just given, so the next pass finds that name taken
// and must count on: plain, then (1), then (2).
TEST(AIUpscalingUtils, OutputNamesNeverTakeAnExistingFile)
{
    QTemporaryDir folder;
    const ioPath dir(folder.path().toStdString());
    const std::vector<std::string> expected = { "Upscale_clip.mp4", "Upscale_clip (1).mp4", "Upscale_clip (2).mp4" };
    for (const std::string& name : expected) {
        const ioPath path = Utils::UniqueOutputPath(dir, "clip", "mp4");
        EXPECT_EQ(path, dir / ioPath(name));
        // Opening for writing is what creates the file; the temporary QFile closes it again at the
        // end of the statement.
        QFile(QString::fromStdString(path.ToUtf8())).open(QIODevice::WriteOnly);
    }
}

// Neither "a" nor "a/b" exists at first, so the whole chain has to be made. The second call finds
// it there and must leave it in place.
TEST(AIUpscalingUtils, CreatePathMakesMissingFoldersOnly)
{
    QTemporaryDir folder;
    const ioPath nested(folder.path().toStdString() + "/a/b");
    Utils::CreatePath(nested);
    EXPECT_TRUE(QDir(QString::fromStdString(nested.ToUtf8())).exists());
    Utils::CreatePath(nested);
    EXPECT_TRUE(QDir(QString::fromStdString(nested.ToUtf8())).exists());
}

// Counts the clicks that the adapter passes on to its observer.
class Clicks : public Ostrel::AIUpscaling::UseCases::IAIUpscalingButtonPresenterObserver {
public:
    void OnButtonClicked() override { ++count; }
    int count = 0;
};

TEST(AIUpscalingButtonAdapter, AClickOpensTheToolAndAGoneButtonIsIgnored)
{
    auto* button = new QPushButton;
    Details::AIUpscalingButtonAdapter adapter(button);
    Clicks clicks;
    adapter.RegisterEventHandler(&clicks);
    button->click();
    EXPECT_EQ(clicks.count, 1);
    adapter.ShowMarker();
    // The marker is a dynamic property holding the text "true", not a boolean, so anything that
    // reads it must compare text.
    EXPECT_EQ(button->property("marker").toString(), QStringLiteral("true"));
    // The button is deleted while the adapter still lives. The two calls that follow must notice
    // this and not touch the dead widget.
    delete button;
    adapter.HideMarker();
    adapter.UnregisterEventHandler(&clicks);
}

TEST(AIUpscalingMessageManager, MessagesGoToTheBoxOverTheWindow)
{
    QWidget window;
    Details::AIUpscalingMessageManager manager(nullptr, &window);
    std::vector<QString> texts;
    // Stands in for the modal box, which would block the test until somebody closed it. It records
    // the texts in call order and checks the parent and title each time.
    manager.SetErrorBox([&](QWidget* parent, const QString& title, const QString& text) {
        EXPECT_EQ(parent, &window);
        EXPECT_EQ(title, QStringLiteral("Error"));
        texts.push_back(text);
    });
    manager.ShowUpscaleError();
    manager.ShowOutputTooBig();
    manager.ShowOpenFileError();
    // Stops the test if a message is absent, since the checks below index the list.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], QStringLiteral("Could not upscale this file. Please try again."));
    EXPECT_EQ(texts[1], QStringLiteral("Output size is very big for preview or upscaling."));
    // Without a links manager the pages are named, leading nowhere: no empty link.
    EXPECT_TRUE(texts[2].contains(QStringLiteral("see our supported formats page to make sure")))
        << texts[2].toStdString();
    EXPECT_TRUE(texts[2].contains(QStringLiteral("contact our Support Center."))) << texts[2].toStdString();
    EXPECT_FALSE(texts[2].contains(QStringLiteral("<a "))) << texts[2].toStdString();
    // Shown twice but hidden once below: the calls are not counted, so a single hide is enough.
    manager.ShowWaiting();
    manager.ShowWaiting();
    EXPECT_TRUE(manager.GetHoldingLabel()->isVisible());
    EXPECT_EQ(manager.GetHoldingLabel()->text(), QStringLiteral("Waiting..."));
    manager.HideWaiting();
    EXPECT_FALSE(manager.GetHoldingLabel()->isVisible());
}

} // namespace
