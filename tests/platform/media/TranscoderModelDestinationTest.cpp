/*
 * Pins down how the model names output files: source title plus preset extension, in the output
 * folder or beside the source, with a number added when the name is taken on disk or in the list.
 * Each test gets its own model and temporary folder, and the typed-name suite runs the same
 * fixture over a table of inputs. One further test covers the state and length of the joined item.
 */
#include "media/OstrelCore/TranscoderModel.h"

#include "DataItemTestSupport.h"

#include <gmock/gmock.h>

#include <QTemporaryDir>

#include <fstream>
#include <set>

namespace Zelmar {
namespace {

using TestSupport::MakePreset;

class TranscoderModelDestinationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // Only the path is set here. The folder does not exist yet, so tests that put files in it
        // create it first.
        out = ioPath(temp.path().toStdString()) / "out";
        model.SetDestinationDirectoryPath(out, true);
    }

    std::string NameOf(std::uint32_t uid) const { return model.GetItem(uid)->GetDestinationPath().filename().ToUtf8(); }

    QTemporaryDir temp;
    ioPath out;
    TranscoderModel model;
    const Conf::IPresetPtr mkv = MakePreset("mkv");
};

TEST_F(TranscoderModelDestinationTest, NamesComeFromTheTitleAndThePresetExtension)
{
    const std::uint32_t uid = model.AddItem(ioPath("/media/holiday clip.mp4"), mkv);
    EXPECT_EQ(model.GetItem(uid)->GetDestinationPath(), out / "holiday clip.mkv");
    // A name the model chose itself leaves the suffix empty; the typed-name tests expect the
    // opposite.
    EXPECT_TRUE(model.GetItem(uid)->GetDestinationSuffix().empty());

    // Without a preset the source's own extension is kept.
    const std::uint32_t bare = model.AddItem(ioPath("/media/song.flac"), nullptr);
    EXPECT_EQ(NameOf(bare), "song.flac");

    // A new general preset renames the listed items at once, including the one added without a
    // preset.
    model.UpdateGeneralPreset(MakePreset("mp4"));
    EXPECT_EQ(NameOf(uid), "holiday clip.mp4");
    EXPECT_EQ(NameOf(bare), "song.mp4");
}

TEST_F(TranscoderModelDestinationTest, SameAsSourceWritesBesideTheSource)
{
    const std::uint32_t uid = model.AddItem(ioPath("/media/films/a.avi"), mkv);
    model.SetDestinationTheSameAsSource(true);
    model.UpdateDestFilePathForItems();
    EXPECT_EQ(model.GetItem(uid)->GetDestinationPath(), ioPath("/media/films/a.mkv"));
}

TEST_F(TranscoderModelDestinationTest, NamesAreUniqueOnDiskAndInTheList)
{
    // An output stream does not create missing folders, so this has to come before the file is
    // written.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out.string())));
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // items are added.
    std::ofstream((out / "a.mkv").string()) << "already here";

    // All three sources lead to a.mkv. The file on disk holds that name, so the items take 1, 2
    // and 3 in list order.
    const std::vector<std::uint32_t> uids
        = model.AddListItems({ ioPath("/x/a.mp4"), ioPath("/y/a.mov"), ioPath("/z/a.mkv") }, mkv, "/");
    EXPECT_EQ(NameOf(uids[0]), "a (1).mkv");
    EXPECT_EQ(NameOf(uids[1]), "a (2).mkv");
    EXPECT_EQ(NameOf(uids[2]), "a (3).mkv");

    // Renaming again must not collide with the names the items already hold.
    model.UpdateDestFilePathForItems();
    EXPECT_EQ(NameOf(uids[0]), "a (1).mkv");
    EXPECT_EQ(NameOf(uids[2]), "a (3).mkv");
}

TEST_F(TranscoderModelDestinationTest, AnAdditionAvoidsTheNamesOfItemsListedBeforeIt)
{
    const std::uint32_t first = model.AddItem(ioPath("/w/a.mp4"), mkv);
    const std::vector<std::uint32_t> uids
        = model.AddListItems({ ioPath("/x/a.mp4"), ioPath("/y/b.mp4"), ioPath("/z/a.avi") }, mkv, "/");
    // Nothing is on disk here, so the list alone decides: the first item holds a.mkv, the next a
    // gets 1, b is free, and the last a gets 2.
    EXPECT_EQ(NameOf(first), "a.mkv");
    EXPECT_EQ(NameOf(uids[0]), "a (1).mkv");
    EXPECT_EQ(NameOf(uids[1]), "b.mkv");
    EXPECT_EQ(NameOf(uids[2]), "a (2).mkv");
}

TEST_F(TranscoderModelDestinationTest, ANameTakenOnDiskLaterMovesOnUnlessItWasWritten)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out.string())));
    const std::uint32_t waiting = model.AddItem(ioPath("/media/a.mp4"), mkv);
    const std::uint32_t written = model.AddItem(ioPath("/media/b.mp4"), mkv);
    // Set by hand in place of a real conversion; this status is what makes the refresh leave the
    // name alone.
    model.GetItem(written)->SetStatus(DataItemStatusConverted);
    EXPECT_EQ(NameOf(waiting), "a.mkv");
    // Another program, or an earlier batch, writes files of those names.
    std::ofstream((out / "a.mkv").string()) << "made meanwhile";
    std::ofstream((out / "b.mkv").string()) << "what the batch wrote";

    const std::set<ioPath> folders = model.RefreshTakenDestinations();
    EXPECT_EQ(NameOf(waiting), "a (1).mkv");
    // The converted row keeps naming the file it wrote.
    EXPECT_EQ(NameOf(written), "b.mkv");
    // Both items write to the same folder, which appears once in the returned set.
    EXPECT_EQ(folders, (std::set<ioPath> { out }));
    // Nothing changes while nothing new appears.
    model.RefreshTakenDestinations();
    // The new name is not on disk, so the second refresh has no reason to move on to 2.
    EXPECT_EQ(NameOf(waiting), "a (1).mkv");
}

TEST_F(TranscoderModelDestinationTest, TheJoinedItemStartsReadyWhateverTheFirstItemDid)
{
    const std::uint32_t first = model.AddItem(ioPath("/media/a.mp4"), mkv);
    const std::uint32_t second = model.AddItem(ioPath("/media/b.mp4"), mkv);
    for (std::uint32_t uid : { first, second }) {
        // No extraction queue is set in this fixture, so each item gets its analysis by hand: one
        // 320x240 video stream and two seconds of length.
        DataItem::AnalysisResult result;
        result.status = DataItemStatusReady;
        ModelStreamInfo video;
        video.kind = ModelStreamInfo::KIND_VIDEO;
        video.width = 320;
        video.height = 240;
        result.video.push_back(video);
        result.metadata.duration = 2 * AV_TIME_SECOND;
        model.GetItem(uid)->SetAnalysisResult(result);
    }
    // The first item was converted on its own before join was switched on.
    model.GetItem(first)->SetStatus(DataItemStatusConverted);
    model.GetItem(first)->SetProgressPercent(100);
    model.SetJoinModeEnabled(true);
    const DataItemPtr joined = model.GetItem(model.GetJoinedItemUid());
    ASSERT_TRUE(joined);
    // The first item's converted status and its 100 percent must not carry over into the joined
    // item.
    EXPECT_EQ(joined->GetStatus(), DataItemStatusReady);
    EXPECT_EQ(joined->GetProgressPercent(), 0);
    // The joined length is the sum of the parts, 2 + 2 seconds.
    EXPECT_EQ(model.GetJoinedDuration(), 4 * AV_TIME_SECOND);
}

struct TypedCase {
    const char* typed;
    const char* folder; // nullptr: the list's output folder
    const char* name;
};

// Combines the fixture's model and folder with a test parameter, so the typed cases run under the
// same setup.
class TranscoderModelTypedNameTest : public TranscoderModelDestinationTest,
                                     public ::testing::WithParamInterface<TypedCase> { };

TEST_P(TranscoderModelTypedNameTest, TypedNamesKeepThePresetExtensionAndStayInTheirFolder)
{
    const std::uint32_t uid = model.AddItem(ioPath("/media/a.mp4"), mkv);
    model.UpdateDestFilePathForItem(uid, ioPath(GetParam().typed));

    const ioPath folder = GetParam().folder ? ioPath(GetParam().folder) : out;
    EXPECT_EQ(model.GetItem(uid)->GetDestinationPath(), folder / GetParam().name);
    // A non-empty suffix tells a typed name from one the model made up.
    EXPECT_FALSE(model.GetItem(uid)->GetDestinationSuffix().empty());

    // The typed name survives the list's renaming.
    model.SetDestinationDirectoryPath(out / "other", true);
    const ioPath after = GetParam().folder ? ioPath(GetParam().folder) : out / "other";
    EXPECT_EQ(model.GetItem(uid)->GetDestinationPath(), after / GetParam().name);
}

// A relative input keeps only its last part, so "../../escape.mkv" lands in the output folder as
// escape.mkv. An absolute path also chooses the folder. The preset's extension replaces a typed
// one, and "..", which leaves no usable name, falls back to output.mkv.
INSTANTIATE_TEST_SUITE_P(Names, TranscoderModelTypedNameTest,
    ::testing::Values(TypedCase { "my film", nullptr, "my film.mkv" },
        TypedCase { "my film.avi", nullptr, "my film.mkv" }, TypedCase { "../../escape.mkv", nullptr, "escape.mkv" },
        TypedCase { "sub/dir/x", nullptr, "x.mkv" }, TypedCase { "/elsewhere/chosen.mp4", "/elsewhere", "chosen.mkv" },
        TypedCase { "..", nullptr, "output.mkv" }));

TEST_F(TranscoderModelDestinationTest, UnknownItemIsIgnored)
{
    // The list is empty, so no item has this uid; the call must neither fail nor add one.
    model.UpdateDestFilePathForItem(42, ioPath("x"));
    EXPECT_EQ(model.GetItemCount(), 0u);
}

} // namespace
} // namespace Zelmar
