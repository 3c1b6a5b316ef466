/*
 * Checks that a path keeps UTF-8 names intact through its parts, and that exists() answers for
 * present and missing paths.
 */
#include "base/Exception/Exception.h"
#include "base/FilePath/ioPath.h"

#include <gtest/gtest.h>

using Zelmar::ioPath;

TEST(ioPath, KeepsNonLatinNamesAsUtf8)
{
    const std::string name = "/tmp/Видео файл \"1\".mkv";
    const ioPath path = ioPath::FromUtf8(name);
    EXPECT_EQ(path.ToUtf8(), name);
    EXPECT_EQ(path.filename().ToUtf8(), "Видео файл \"1\".mkv");
    EXPECT_EQ(path.stem().ToUtf8(), "Видео файл \"1\"");
    // The extension keeps its dot, so stem and extension joined give the file name again.
    EXPECT_EQ(path.extension().ToUtf8(), ".mkv");
    EXPECT_EQ(path.parent_path().ToUtf8(), "/tmp");
    EXPECT_EQ((ioPath("/a") / "b.mp4").ToUtf8(), "/a/b.mp4");
}

TEST(ioPath, ExistsIsFalseForMissingFiles)
{
    EXPECT_FALSE(ioPath("/nonexistent-folder/nothing.mp4").exists());
    // A folder counts as existing too, not just a regular file.
    EXPECT_TRUE(ioPath("/").exists());
}
