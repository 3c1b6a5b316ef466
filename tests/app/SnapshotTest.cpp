// Snapshots of the preview: the save dialog's filter and the picture written for a position.

#include "Player/Snapshot.h"

#include "support/MediaFixture.h"
#include "support/TestPattern.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Zelmar {
namespace {

using Ostrel::Snapshot::MakeFileFilter;
using Ostrel::Snapshot::SaveFrame;

TEST(SnapshotFilter, ThePreferredFormatComesFirst)
{
    const QString bmp = QStringLiteral("Standart Windows Bitmap (*.bmp)");
    const QString jpg = QStringLiteral("Joint Photographic Expert Group (*.jpg)");
    const QString png = QStringLiteral("Portable Network Graphics (*.png)");
    const QString tiff = QStringLiteral("Tagget-image File (*.tiff)");
    const QString all = QStringLiteral("All files (*.*)");
    const QString sep = QStringLiteral(";;");
    // The preferred format moves to the front and the others keep the order bmp, jpg, png, tiff,
    // with the catch-all entry last. "png" thus gives png, bmp, jpg, tiff, all. An unlisted
    // format, an empty string and the upper-case "PNG" leave the plain order, so the match is
    // case-sensitive.
    const std::vector<std::pair<QString, QString>> cases = {
        { "png", png + sep + bmp + sep + jpg + sep + tiff + sep + all },
        { "tiff", tiff + sep + bmp + sep + jpg + sep + png + sep + all },
        { "gif", bmp + sep + jpg + sep + png + sep + tiff + sep + all },
        { "", bmp + sep + jpg + sep + png + sep + tiff + sep + all },
        { "PNG", bmp + sep + jpg + sep + png + sep + tiff + sep + all },
    };
    for (const auto& [extension, expected] : cases) {
        EXPECT_EQ(MakeFileFilter(extension), expected) << extension.toStdString();
    }
}

class SnapshotSaveTest : public ::testing::Test {
protected:
    // The clip is made once for the suite, since the tests just read it, and its path is kept in a
    // static member. The destination folder is a plain member, so each test writes into a fresh
    // one.
    static void SetUpTestSuite()
    {
        media = std::make_unique<Zelmar::Test::MediaFixture>();
        Zelmar::Test::VideoSpec spec;
        spec.seconds = 2.0;
        clip = media->Make(spec);
    }
    static void TearDownTestSuite() { media.reset(); }

    static std::unique_ptr<Zelmar::Test::MediaFixture> media;
    static std::string clip;
    QTemporaryDir folder;
};

std::unique_ptr<Zelmar::Test::MediaFixture> SnapshotSaveTest::media;
std::string SnapshotSaveTest::clip;

TEST_F(SnapshotSaveTest, ThePictureIsTheFrameAtThePositionInTheChosenFormat)
{
    struct Case {
        const char* name;
        avTime position;
        int frame;
        const char* format;
    };
    // Positions are in microseconds and the clip runs at 25 frames a second, so 600000 is frame 15
    // and 1960000 is frame 49, the last of the 50 in two seconds.
    for (const Case& c : { Case { "first.png", 0, 0, "png" }, Case { "later.jpg", 600000, 15, "jpg" },
             Case { "last.bmp", 1960000, 49, "bmp" } }) {
        const QString target = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(SaveFrame(ioPath(clip), c.position, target)) << c.name;
        QImage written;
        ASSERT_TRUE(written.load(target, c.format)) << c.name;
        // The test pattern carries its frame number, which must still be readable after the lossy
        // jpg.
        EXPECT_EQ(Zelmar::Test::TestPattern::FrameNumberOf(written), c.frame) << c.name;
    }
}

TEST_F(SnapshotSaveTest, AFailedWriteIsAFailure)
{
    const QString target = folder.filePath(QStringLiteral("no such folder/shot.png"));
    EXPECT_FALSE(SaveFrame(ioPath(clip), 0, target));
    EXPECT_FALSE(QFileInfo::exists(target));
    // The folder exists here, so it is the suffix, from which the format is chosen, that makes the
    // save fail.
    EXPECT_FALSE(SaveFrame(ioPath(clip), 0, folder.filePath(QStringLiteral("shot.unknownformat"))));
}

TEST_F(SnapshotSaveTest, AFileWithoutPictureWritesNothing)
{
    const QString target = folder.filePath(QStringLiteral("sound.png"));
    EXPECT_FALSE(SaveFrame(ioPath(media->Path(Zelmar::Test::Clip::Wav)), 0, target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
} // namespace Zelmar
