/*
 * Checks the conversion of a UTF-8 path to QString and the probe that tells whether a folder
 * accepts a new file.
 */
#include "base/FilePath/QtPathHelpers.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zelmar;
using namespace Zelmar::Util;

TEST(QtPathHelpers, PathToQStringReadsUtf8)
{
    EXPECT_EQ(PathToQString(ioPath("/видео/clip ü.mp4")), QString::fromUtf8("/видео/clip ü.mp4"));
}

TEST(QtPathHelpers, CanCreateFileInAWritableFolderLeavesNothingBehind)
{
    QTemporaryDir folder;
    EXPECT_TRUE(CanCreateFileIn(folder.path()));
    // Hidden is included so that a leftover probe file with a leading dot would be seen too.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(QtPathHelpers, CanCreateFileInRefusesMissingFoldersAndFiles)
{
    QTemporaryDir folder;
    EXPECT_FALSE(CanCreateFileIn(folder.filePath("missing")));
    EXPECT_FALSE(CanCreateFileIn(QString()));
    // Opening for writing creates the file, so the last check gets a path that exists but is no
    // folder.
    QFile file(folder.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(CanCreateFileIn(file.fileName()));
}

TEST(QtPathHelpers, CanCreateFileInRefusesAFolderThatTakesNoFiles)
{
    // Permissions would not stop root; /proc refuses new files to everybody.
    EXPECT_FALSE(CanCreateFileIn(QStringLiteral("/proc")));
}
