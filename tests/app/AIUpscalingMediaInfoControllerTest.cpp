/*
 * Feeds clips to the media info controller and checks the one answer it gives its observer for
 * each request, either an item or an error code. The MediaInfo fixture owns both the controller
 * and the recording observer; a test sets a source path, asks for an item and then reads the
 * record. A table of clips covers accepted and refused files, and the remaining tests cover
 * unusable paths, the preset's stream order and the lifetime of returned functors.
 */
#include "Features/AIUpscaling/Adapters/AIUpscalingMediaInfoController.h"

#include "AIUpscalingTestSupport.h"
#include "Features/AIUpscaling/Entities/IItem.h"
#include "media/FormatConfig/IFormatFile.h"
#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/DataItem.h"
#include "media/ProcessingCore/CoreManager.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>
#include <string>

using namespace Zelmar;
using namespace Zelmar::Ostrel;
using AIUpscaling::Adapters::AIUpscalingMediaInfoController;
using Observer = AIUpscaling::UseCases::IAIUpscalingMediaInfoControllerObserver;
using Zelmar::Test::Clip;
using Zelmar::Test::MediaFixture;

namespace {

class Answers : public Observer {
public:
    void OnItemCreated(const std::shared_ptr<Entities::IItem>& created) override
    {
        ++count;
        item = created;
    }
    void OnError(Error code) override
    {
        ++count;
        error = code;
    }
    int count = 0;
    std::shared_ptr<Entities::IItem> item;
    std::optional<Error> error;
};

// The codec checks ask the processing core, as in the program, which starts it first.
class MediaInfo : public TestSupport::CoreStartedTest {
protected:
    // The controller gets a plain pointer to a member, so the destructor takes it back while both
    // members still exist; members are destroyed only after the destructor body has run.
    MediaInfo() { controller.RegisterEventHandler(&answers); }
    ~MediaInfo() override { controller.UnregisterEventHandler(&answers); }

    void Create(const std::string& path)
    {
        // Assigning a fresh value clears the record but keeps the object's address, so the
        // registration stays valid and the count starts again at zero.
        answers = Answers();
        controller.SetSourcePath(ioPath(path));
        controller.CreateItem();
        // Nothing waits between the request and this check, so the answer has to arrive before
        // CreateItem returns.
        ASSERT_EQ(answers.count, 1) << "exactly one answer for " << path;
    }

    static MediaFixture& Fixture()
    {
        // Built on first use and then shared by the tests, so the clips are not set up again for
        // each case.
        static MediaFixture fixture;
        return fixture;
    }

    AIUpscalingMediaInfoController controller;
    Answers answers;
};

struct ClipCase {
    const char* name;
    Clip clip;
    std::optional<Observer::Error> error; // none: an item
    const char* container; // of the "same_as_input" preset, for an item
};

class MediaInfoClips : public MediaInfo, public ::testing::WithParamInterface<ClipCase> { };

// A row with an error expects that code and no item, and stops there; a row without one goes on to
// the item and its preset. The png row, for example, expects an item whose preset has the
// container "avi".
TEST_P(MediaInfoClips, ChecksTheFile)
{
    const ClipCase& c = GetParam();
    Create(Fixture().Path(c.clip));
    if (c.error) {
        ASSERT_TRUE(answers.error.has_value());
        EXPECT_EQ(*answers.error, *c.error);
        EXPECT_FALSE(answers.item);
        return;
    }
    // The message reads the error only when the assertion fails, which is exactly when there is
    // one.
    ASSERT_FALSE(answers.error.has_value()) << "error " << int(*answers.error);
    ASSERT_TRUE(answers.item && answers.item->IsValid());
    EXPECT_EQ(answers.item->GetSourcePath(), ioPath(Fixture().Path(c.clip)));
    const auto preset = answers.item->GetDataItem()->GetPreset();
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->GetId(), "same_as_input");
    EXPECT_EQ(preset->GetContainer(), c.container);
    // A picture has no duration, and no other frame than its one.
    EXPECT_EQ(answers.item->IsImageOrAudio(), c.clip == Clip::Png);
    if (c.clip != Clip::Png) {
        EXPECT_GT(answers.item->GetSourceDuration(), 0);
    }
}

// The row's name becomes the test's suffix, so it must be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Fixture, MediaInfoClips,
    ::testing::Values(ClipCase { "mp4", Clip::Mp4H264Aac, std::nullopt, "mp4" },
        ClipCase { "mkv", Clip::MkvTwoAudioSubtitle, std::nullopt, "matroska,webm" },
        ClipCase { "png", Clip::Png, std::nullopt, "avi" },
        ClipCase { "mp3", Clip::Mp3, Observer::NoUsableVideoStream, "" },
        ClipCase { "wav", Clip::Wav, Observer::NoUsableVideoStream, "" },
        ClipCase { "randomBytes", Clip::RandomBytes, Observer::FormatInfoFailed, "" },
        ClipCase { "empty", Clip::Empty, Observer::FormatInfoFailed, "" }),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST_F(MediaInfo, WithoutAFileItAnswersNoFile)
{
    // Called directly, because Create would set a path first.
    controller.CreateItem();
    ASSERT_TRUE(answers.error.has_value());
    EXPECT_EQ(*answers.error, Observer::NoFile);
}

TEST_F(MediaInfo, PathsThatNameNoFileKeepTheEarlierOne)
{
    const std::string clip = Fixture().Path(Clip::Mp4H264Aac);
    controller.SetSourcePath(ioPath(clip));
    // An empty path, a folder and a missing file in turn: each request must still yield an item
    // for the clip set before the loop.
    for (const std::string& path : { std::string(), Fixture().Dir(), Fixture().Dir() + "/missing.mp4" }) {
        Create(path);
        ASSERT_TRUE(answers.item) << path;
        EXPECT_EQ(answers.item->GetSourcePath(), ioPath(clip)) << path;
    }
}

TEST_F(MediaInfo, PresetKeepsTheSourceCodecsAudioFirst)
{
    Create(Fixture().Path(Clip::Mp4H264Aac));
    ASSERT_TRUE(answers.item);
    const auto preset = answers.item->GetDataItem()->GetPreset();
    // Stops the test before the indexed reads below if there are not exactly two streams.
    ASSERT_EQ(preset->GetStreamCount(), 2u);
    EXPECT_EQ(preset->GetStreamKind(0), Conf::IPreset::StreamKindAudio);
    EXPECT_EQ(preset->GetStreamKind(1), Conf::IPreset::StreamKindVideo);
    EXPECT_EQ(answers.item->GetPresetExtension().empty(), false);
}

TEST_F(MediaInfo, FileGroupsAndFunctorsOutliveTheController)
{
    // Declared outside the inner block so that the functor is called after its controller is
    // destroyed; it must not depend on that object.
    std::function<std::vector<std::string>(const std::string&)> extensions;
    std::vector<std::string> groups;
    {
        AIUpscalingMediaInfoController local;
        groups = local.GetFileGroups();
        extensions = local.GetFormatExtensionListFunctor();
    }
    EXPECT_EQ(groups,
        (std::vector<std::string> { Conf::IFormatFile::GROUP_ALL_VIDEO, Conf::IFormatFile::GROUP_ALL_AUDIO,
            Conf::IFormatFile::GROUP_ALL_IMAGES }));
    const std::vector<std::string> video = extensions(Conf::IFormatFile::GROUP_ALL_VIDEO);
    EXPECT_NE(std::find(video.begin(), video.end(), "mp4"), video.end());
}

} // namespace
