/*
 * Checks how a product's private temporary folder is made under the user's cache location and how
 * entries older than a number of days are cleared from it. The tests work on real files: they
 * create entries, push their times into the past, run the clean-up and look at what is left. Each
 * test uses product ids of its own, so the entries of one do not disturb another.
 */
#include "base/FilePath/ProductTemporaryFiles.h"

#include "base/Exception/Exception.h"
#include "base/FilePath/FileHelpers.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Zelmar;
using namespace Zelmar::Core;

namespace {

constexpr std::time_t Day = 24 * 60 * 60;

std::string CacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString();
}

void Write(const std::string& path)
{
    // The unnamed stream closes at the end of this statement, so the data is written before a
    // following Age sets the time.
    std::ofstream(path) << "data";
}

// Sets the modification time of the entry itself (a link, not its target).
void Age(const std::string& path, std::time_t seconds)
{
    const timespec times[2] = { { std::time(nullptr) - seconds, 0 }, { std::time(nullptr) - seconds, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Uses lstat, so a symbolic link would report its own type and not that of its target.
mode_t Mode(const std::string& path)
{
    struct stat info { };
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

TEST(ProductTemporaryFiles, FolderIsPrivateAndEndsWithASeparator)
{
    const std::string folder = GetProductTemporaryFilesDir("TempPrivate").string();
    EXPECT_EQ(folder, CacheFolder() + "/TempPrivate/");
    EXPECT_TRUE(S_ISDIR(Mode(folder)));
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(Mode(folder) & 0777, 0700u);

    // A folder left with wider rights is made private again.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    GetProductTemporaryFilesDir("TempPrivate");
    EXPECT_EQ(Mode(folder) & 0777, 0700u);
}

TEST(ProductTemporaryFiles, ProductIdCannotLeaveTheCacheFolder)
{
    // Separators turn into underscores, so the whole id becomes one folder name. A bare ".." holds
    // no separator and gets an underscore in front instead.
    EXPECT_EQ(GetProductTemporaryFilesDir("../../etc").string(), CacheFolder() + "/.._.._etc/");
    EXPECT_EQ(GetProductTemporaryFilesDir("..").string(), CacheFolder() + "/_../");
}

TEST(ProductTemporaryFiles, RefusesALinkInPlaceOfTheFolder)
{
    // The link leads to a real folder, so a check that followed links would see nothing unusual.
    QTemporaryDir elsewhere;
    const std::string link = CacheFolder() + "/TempLinked";
    ASSERT_EQ(::symlink(elsewhere.path().toStdString().c_str(), link.c_str()), 0);
    EXPECT_THROW(GetProductTemporaryFilesDir("TempLinked"), IOException);
    EXPECT_THROW(ClearProductTemporaryFilesDir("TempLinked", 0), IOException);
}

TEST(ProductTemporaryFiles, ClearRemovesOldEntriesAndKeepsFreshOnes)
{
    const std::string folder = GetProductTemporaryFilesDir("TempAges").string();
    Write(folder + "old.png");
    // The limit used below is 10 days, so 11 is past it and the 9 of the next file is not.
    Age(folder + "old.png", 11 * Day);
    Write(folder + "fresh.png");
    Age(folder + "fresh.png", 9 * Day);
    ASSERT_EQ(::mkdir((folder + "TranscoderTemp").c_str(), 0700), 0);
    Write(folder + "TranscoderTemp/partial.mp4");
    Age(folder + "TranscoderTemp/partial.mp4", 30 * Day);
    // The folder is aged after its file because creating an entry renews the folder's modification
    // time.
    Age(folder + "TranscoderTemp", 30 * Day);
    ASSERT_EQ(::mkdir((folder + "busy").c_str(), 0700), 0);
    Write(folder + "busy/writing.mp4");
    Age(folder + "busy", 30 * Day);

    ClearProductTemporaryFilesDir("TempAges", 10);

    EXPECT_FALSE(FileExists(folder + "old.png"));
    EXPECT_TRUE(FileExists(folder + "fresh.png"));
    EXPECT_FALSE(FileExists(folder + "TranscoderTemp")) << "an old folder emptied by the clean-up goes";
    EXPECT_TRUE(FileExists(folder + "busy/writing.mp4")) << "a fresh file keeps its old folder";
    EXPECT_TRUE(FileExists(folder));

    // With a limit of zero days even the files written a moment ago go.
    ClearProductTemporaryFilesDir("TempAges", 0);
    EXPECT_FALSE(FileExists(folder + "fresh.png"));
    EXPECT_FALSE(FileExists(folder + "busy/writing.mp4"));
}

TEST(ProductTemporaryFiles, ClearNeverFollowsSymbolicLinks)
{
    QTemporaryDir outside;
    const std::string victimFolder = outside.path().toStdString();
    Write(victimFolder + "/precious.mkv");
    // The target and its folder are far past the limit too, so age alone would not spare them if
    // the clean-up went through a link.
    Age(victimFolder + "/precious.mkv", 100 * Day);
    Age(victimFolder, 100 * Day);

    const std::string folder = GetProductTemporaryFilesDir("TempLinks").string();
    ASSERT_EQ(::symlink(victimFolder.c_str(), (folder + "folderLink").c_str()), 0);
    ASSERT_EQ(::symlink((victimFolder + "/precious.mkv").c_str(), (folder + "fileLink").c_str()), 0);
    Age(folder + "folderLink", 100 * Day);
    Age(folder + "fileLink", 100 * Day);

    ClearProductTemporaryFilesDir("TempLinks", 10);

    EXPECT_TRUE(FileExists(victimFolder + "/precious.mkv"));
    struct stat info { };
    EXPECT_NE(::lstat((folder + "folderLink").c_str(), &info), 0) << "the old link itself is removed";
    EXPECT_NE(::lstat((folder + "fileLink").c_str(), &info), 0);
}

} // namespace
