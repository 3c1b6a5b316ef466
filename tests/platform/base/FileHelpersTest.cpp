/*
 * Checks the path helpers against real files, folders and symbolic links in a temporary folder,
 * and against plain path strings where the disk does not matter. The naming tests first create or
 * reserve names, then ask for a free one, which comes back through the path argument and is
 * entered in the reserved set if one is given. The others cover grouping paths by folder, adding
 * and removing a last path component, and deleting files.
 */
#include "base/FilePath/FileHelpers.h"

#include <gmock/gmock.h>

#include <QTemporaryDir>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace Zelmar;
using namespace Zelmar::Core;
using testing::ElementsAre;

namespace {

class FileHelpersTest : public testing::Test {
protected:
    ioPath Folder() const { return ioPath(m_folder.path().toStdString()); }

    // A name ending in '/' makes a folder.
    ioPath Touch(const std::string& name) const
    {
        // "dir.mp4/" loses its slash and becomes a folder called "dir.mp4".
        if (!name.empty() && name.back() == '/') {
            const ioPath folder = Folder() / name.substr(0, name.size() - 1);
            ::mkdir(folder.string().c_str(), 0700);
            return folder;
        }
        const ioPath path = Folder() / name;
        // The temporary stream closes at the end of this statement, so the file is on disk when
        // the path is returned.
        std::ofstream(path.string()) << "x";
        return path;
    }

    QTemporaryDir m_folder;
};

struct UniqueNameCase;
void PrintTo(const UniqueNameCase& c, std::ostream* out);

struct UniqueNameCase {
    const char* label;
    std::vector<std::string> existing; // files made in the folder first
    std::vector<std::string> reserved; // names in the reserved set
    std::string path; // the name asked for
    std::string extension; // the extension passed
    std::string expected; // the name given back
};

void PrintTo(const UniqueNameCase& c, std::ostream* out)
{
    *out << c.label;
}

class UniqueNameTest : public FileHelpersTest, public testing::WithParamInterface<UniqueNameCase> { };

TEST_P(UniqueNameTest, GivesAFreeNameInTheSameFolder)
{
    const UniqueNameCase& c = GetParam();
    for (const std::string& name : c.existing) {
        Touch(name);
    }
    std::set<ioPath> reserved;
    for (const std::string& name : c.reserved) {
        reserved.insert(Folder() / name);
    }
    ioPath path = Folder() / c.path;
    // Rewrites the path in place. Both the disk and the reserved set decide whether a name is
    // free.
    UpdateFilePathIfExist(&reserved, false, c.extension, &path);

    EXPECT_EQ(path, Folder() / c.expected);
    EXPECT_FALSE(std::find(c.existing.begin(), c.existing.end(), c.expected) != c.existing.end());
    EXPECT_EQ(reserved.count(path), 1u) << "the chosen name is reserved for the next call";
}

// Numbers are tried upwards from 1: with "clip.mp4", "clip (1).mp4" and "clip (2).mp4" taken, the
// result is "clip (3).mp4". The extension may come with or without its dot. A name that lacks it
// gets it appended before the search: "my.clip" turns into "my.clip.mp4", which exists, and so
// into "my.clip (1).mp4". The result "a.mp4" beside "a.MP4" relies on a file system that tells
// case apart.
INSTANTIATE_TEST_SUITE_P(Cases, UniqueNameTest,
    testing::Values(UniqueNameCase { "FreeNameIsKept", {}, {}, "clip.mp4", "mp4", "clip.mp4" },
        UniqueNameCase { "ExistingGetsNumber", { "clip.mp4" }, {}, "clip.mp4", "mp4", "clip (1).mp4" },
        UniqueNameCase { "SkipsTakenNumbers", { "clip.mp4", "clip (1).mp4", "clip (2).mp4" }, {}, "clip.mp4", ".mp4",
            "clip (3).mp4" },
        UniqueNameCase {
            "ReservedCountsAsTaken", { "clip.mp4" }, { "clip (1).mp4" }, "clip.mp4", "mp4", "clip (2).mp4" },
        UniqueNameCase { "ReservedAloneCountsAsTaken", {}, { "clip.mp4" }, "clip.mp4", "mp4", "clip (1).mp4" },
        UniqueNameCase { "DotsInNameKept", { "my.clip_1.mkv" }, {}, "my.clip_1.mkv", "mkv", "my.clip_1 (1).mkv" },
        UniqueNameCase {
            "NameWithoutTheExtensionKeptWhole", { "my.clip.mp4" }, {}, "my.clip", "mp4", "my.clip (1).mp4" },
        UniqueNameCase { "NoExtensionAtAll", { "README" }, {}, "README", "", "README (1)" },
        UniqueNameCase { "EmptyExtensionKeepsOwn", { "a.avi" }, {}, "a.avi", "", "a (1).avi" },
        UniqueNameCase { "GivenExtensionSpellingWins", { "a.MP4" }, {}, "a.MP4", "mp4", "a.mp4" },
        UniqueNameCase { "NonLatin", { "Видео.mp4", "Видео (1).mp4" }, {}, "Видео.mp4", "mp4", "Видео (2).mp4" },
        UniqueNameCase { "FolderOfThatNameIsTaken", { "dir.mp4/" }, {}, "dir.mp4", "mp4", "dir (1).mp4" }),
    [](const testing::TestParamInfo<UniqueNameCase>& info) { return std::string(info.param.label); });

TEST_F(FileHelpersTest, DanglingLinkTakesItsName)
{
    // Writing through the link would create a file somewhere else.
    const ioPath link = Folder() / "out.mp4";
    // The target does not exist, so a check that follows links would call this name free; the link
    // itself has to count.
    ASSERT_EQ(::symlink("/nonexistent/target.mp4", link.string().c_str()), 0);
    ioPath path = link;
    UpdateFilePathIfExist(nullptr, false, "mp4", &path);
    EXPECT_EQ(path, Folder() / "out (1).mp4");
}

// No file is created between the calls, so only the reserved set keeps the three names apart.
TEST_F(FileHelpersTest, NamesInARowNeverCollide)
{
    Touch("a.mp4");
    std::set<ioPath> reserved;
    std::vector<ioPath> names;
    for (int i = 0; i < 3; ++i) {
        ioPath path = Folder() / "a.mp4";
        UpdateFilePathIfExist(&reserved, false, "mp4", &path);
        names.push_back(path);
    }
    EXPECT_THAT(names, ElementsAre(Folder() / "a (1).mp4", Folder() / "a (2).mp4", Folder() / "a (3).mp4"));
}

// Tried with both values of the flag and without a reserved set: no number or extension may be
// attached to nothing.
TEST_F(FileHelpersTest, EmptyPathStaysEmpty)
{
    ioPath path;
    UpdateFilePathIfExist(nullptr, true, "mp4", &path);
    EXPECT_TRUE(path.empty());
    UpdateFilePathIfExist(nullptr, false, "mp4", &path);
    EXPECT_TRUE(path.empty());
}

// Seven entries come down to five files in two folders: the empty path and the second
// "/out/b/z.mp4" are dropped. Within a folder the order is that of the input and not alphabetical,
// so z.mp4 stays ahead of a.mp4.
TEST(MakeDirectoryToFileListMap, GroupsByFolderKeepingFirstAppearanceOrder)
{
    const PathList paths { "/out/b/z.mp4", "/out/a/y.mp4", "/out/b/a.mp4", "", "/out/a/x.mp4", "/out/b/z.mp4",
        "/out/b/c.mp4" };
    const DirectoryToFileListMap map = MakeDirectoryToFileListMap(paths);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_THAT(map.at("/out/a"), ElementsAre(ioPath("/out/a/y.mp4"), ioPath("/out/a/x.mp4")));
    EXPECT_THAT(map.at("/out/b"), ElementsAre(ioPath("/out/b/z.mp4"), ioPath("/out/b/a.mp4"), ioPath("/out/b/c.mp4")));
    EXPECT_TRUE(MakeDirectoryToFileListMap({}).empty());
}

// Both results are computed from the same path, not one from the other.
struct SuffixCase {
    std::string path;
    std::string added;
    std::string removed;
};

void PrintTo(const SuffixCase& c, std::ostream* out)
{
    *out << '"' << c.path << '"';
}

class DirectorySuffixTest : public testing::TestWithParam<SuffixCase> { };

TEST_P(DirectorySuffixTest, AddsAndRemovesVideoTsOnce)
{
    EXPECT_EQ(AddDirectorySuffixIfRequired(GetParam().path, "VIDEO_TS").string(), GetParam().added);
    EXPECT_EQ(RemoveDirectorySuffixIfRequired(GetParam().path, "VIDEO_TS").string(), GetParam().removed);
}

// The whole last component is compared, ignoring case: "video_ts" counts as present,
// "VIDEO_TS_backup" does not. A trailing slash does not hide a match, and it stays in place when
// there is nothing to remove. An empty path stays empty both ways.
INSTANTIATE_TEST_SUITE_P(Cases, DirectorySuffixTest,
    testing::Values(SuffixCase { "/media/dvd", "/media/dvd/VIDEO_TS", "/media/dvd" },
        SuffixCase { "/media/dvd/", "/media/dvd/VIDEO_TS", "/media/dvd/" },
        SuffixCase { "/media/dvd/VIDEO_TS", "/media/dvd/VIDEO_TS", "/media/dvd" },
        SuffixCase { "/media/dvd/VIDEO_TS/", "/media/dvd/VIDEO_TS", "/media/dvd" },
        SuffixCase { "/copy/video_ts", "/copy/video_ts", "/copy" },
        SuffixCase { "/copy/VIDEO_TS_backup", "/copy/VIDEO_TS_backup/VIDEO_TS", "/copy/VIDEO_TS_backup" },
        SuffixCase { "/", "/VIDEO_TS", "/" }, SuffixCase { "", "", "" }));

TEST_F(FileHelpersTest, RemoveFileRemovesFilesAndLinksButNeverFolders)
{
    const ioPath file = Touch("partial.mp4");
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(FileExists(file));
    // Removing a file that is already gone reports false and does not throw.
    EXPECT_FALSE(RemoveFile(file));

    const ioPath target = Touch("target.mp4");
    const ioPath link = Folder() / "link.mp4";
    ASSERT_EQ(::symlink(target.string().c_str(), link.string().c_str()), 0);
    EXPECT_TRUE(RemoveFile(link));
    EXPECT_TRUE(FileExists(target)) << "the link's target must stay";

    const ioPath folder = Folder() / "sub";
    ASSERT_EQ(::mkdir(folder.string().c_str(), 0700), 0);
    // This folder is empty, so the refusal is not due to its contents.
    EXPECT_FALSE(RemoveFile(folder));
    EXPECT_TRUE(FileExists(folder));
    EXPECT_FALSE(RemoveFile(ioPath()));
}

} // namespace
