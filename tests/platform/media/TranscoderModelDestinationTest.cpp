#include "media/OstrelCore/TranscoderModel.h"

#include "DataItemTestSupport.h"

#include <gmock/gmock.h>

#include <QTemporaryDir>

#include <fstream>

namespace Zelmar {
namespace {

using TestSupport::TestPreset;

class TranscoderModelDestinationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        out = ioPath(temp.path().toStdString()) / "out";
        model.SetDestinationDirectoryPath(out, true);
    }

    std::string NameOf(std::uint32_t uid) const { return model.GetItem(uid)->GetDestinationPath().filename().ToUtf8(); }

    QTemporaryDir temp;
    ioPath out;
    TranscoderModel model;
    const Conf::IPresetPtr mkv = TestPreset::Make("matroska", "mkv");
};

TEST_F(TranscoderModelDestinationTest, NamesComeFromTheTitleAndThePresetExtension)
{
    const std::uint32_t uid = model.AddItem(ioPath("/media/holiday clip.mp4"), mkv);
    EXPECT_EQ(model.GetItem(uid)->GetDestinationPath(), out / "holiday clip.mkv");
    EXPECT_TRUE(model.GetItem(uid)->GetDestinationSuffix().empty());

    const std::uint32_t bare = model.AddItem(ioPath("/media/song.flac"), nullptr);
    EXPECT_EQ(NameOf(bare), "song.flac");

    model.UpdateGeneralPreset(TestPreset::Make("mp4", ".mp4"));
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
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out.string())));
    std::ofstream((out / "a.mkv").string()) << "already here";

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

struct TypedCase {
    const char* typed;
    const char* folder; // nullptr: the list's output folder
    const char* name;
};

class TranscoderModelTypedNameTest : public TranscoderModelDestinationTest,
                                     public ::testing::WithParamInterface<TypedCase> { };

TEST_P(TranscoderModelTypedNameTest, TypedNamesKeepThePresetExtensionAndStayInTheirFolder)
{
    const std::uint32_t uid = model.AddItem(ioPath("/media/a.mp4"), mkv);
    model.UpdateDestFilePathForItem(uid, ioPath(GetParam().typed));

    const ioPath folder = GetParam().folder ? ioPath(GetParam().folder) : out;
    EXPECT_EQ(model.GetItem(uid)->GetDestinationPath(), folder / GetParam().name);
    EXPECT_FALSE(model.GetItem(uid)->GetDestinationSuffix().empty());

    // The typed name survives the list's renaming.
    model.SetDestinationDirectoryPath(out / "other", true);
    const ioPath after = GetParam().folder ? ioPath(GetParam().folder) : out / "other";
    EXPECT_EQ(model.GetItem(uid)->GetDestinationPath(), after / GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, TranscoderModelTypedNameTest,
    ::testing::Values(TypedCase { "my film", nullptr, "my film.mkv" },
        TypedCase { "my film.avi", nullptr, "my film.mkv" }, TypedCase { "../../escape.mkv", nullptr, "escape.mkv" },
        TypedCase { "sub/dir/x", nullptr, "x.mkv" }, TypedCase { "/elsewhere/chosen.mp4", "/elsewhere", "chosen.mkv" },
        TypedCase { "..", nullptr, "output.mkv" }));

TEST_F(TranscoderModelDestinationTest, UnknownItemIsIgnored)
{
    model.UpdateDestFilePathForItem(42, ioPath("x"));
    EXPECT_EQ(model.GetItemCount(), 0u);
}

} // namespace
} // namespace Zelmar
