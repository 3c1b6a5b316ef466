/*
 * Checks two ways of learning a picture's size without trusting what the file claims about itself.
 * The first suite hands bytes built in memory to PictureHeader::Largest and compares the size it
 * tells. The second writes the bytes to a temporary folder, then runs Measure and Read on that
 * file with the same bound and expects the same outcome from both. The cases carry functions that
 * build their bytes, so a picture is made only when its test runs. Cases share no state, as each
 * test has its own folder.
 */
#include "media/MediaData/PictureHeader.h"
#include "media/MediaData/BoundedPictureReader.h"
#include "support/PictureFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace Zelmar {
namespace {

using Proc::BoundedPictureReader;
using Proc::PictureHeader;
using namespace Zelmar::Test::PictureFiles;

// A bitmap of an icon file: a device-independent bitmap's header, without the file's own.
QByteArray IconBitmap(int width, int height)
{
    // A bitmap file starts with a 14-byte file header, which icons leave out. The height goes in
    // unchanged, so a caller who wants 32 rows plus their mask passes 64.
    return BmpHeader(width, height).mid(14);
}

// The name becomes part of the test's name, so it has to be unique within the suite and made of
// letters, digits and underscores. A size of nullopt means that no size may be told.
struct HeaderCase {
    const char* name;
    std::function<QByteArray()> bytes;
    std::optional<QSize> size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HeaderCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.name;
}

class PictureHeaderTest : public ::testing::TestWithParam<HeaderCase> { };

TEST_P(PictureHeaderTest, TellsTheSizeThePicturesThemselvesState)
{
    const HeaderCase& c = GetParam();
    const QByteArray bytes = c.bytes();
    // The bytes are held in a local because Largest gets a bare pointer into them.
    const std::optional<PictureHeader::Size> size
        = PictureHeader::Largest(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    // This has to be an assertion: once both sides agree on having a size, c.size can be
    // dereferenced below.
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
        EXPECT_EQ(QSize(size->width, size->height), *c.size);
    }
}

// CutShort keeps 20 bytes of a PNG: 8 of signature, 8 of chunk length and type, and 4 of width.
// The height is gone, so half a size must not be reported.
INSTANTIATE_TEST_SUITE_P(Files, PictureHeaderTest,
    ::testing::Values(HeaderCase { "Png", [] { return Png(640, 480, false); }, QSize(640, 480) },
        HeaderCase { "Jpeg", [] { return JpegHeader(4000, 3000); }, QSize(4000, 3000) },
        // Frames are cut to the logical screen; a screen of no size takes the first frame's.
        HeaderCase { "GifScreen", [] { return GifHeader(320, 240, 100, 100); }, QSize(320, 240) },
        HeaderCase { "GifWithoutScreen", [] { return GifHeader(0, 0, 50, 40); }, QSize(50, 40) },
        HeaderCase { "BmpTopDown", [] { return BmpHeader(800, -600); }, QSize(800, 600) },
        HeaderCase { "Tiff", [] { return TiffHeader(30000, 30000); }, QSize(30000, 30000) },
        // The directory says one pixel; the PNG inside says what is decoded.
        HeaderCase { "IconThatSaysOnePixel",
            [] {
                return Ico({ IconEntry { 1, 1, Png(30000, 30000, false) } });
            },
            QSize(30000, 30000) },
        HeaderCase { "IconsLargestPicture",
            [] {
                // The winner stands in the middle, so taking the first or the last picture would
                // fail: 20000 x 100 is 2,000,000 pixels against 256 for the first.
                return Ico({ IconEntry { 16, 16, Png(16, 16) }, IconEntry { 1, 1, Png(20000, 100, false) },
                    IconEntry { 32, 32, IconBitmap(32, 64) } });
            },
            QSize(20000, 100) },
        // A bitmap's height counts its mask too.
        HeaderCase { "IconOfABitmap",
            [] {
                return Ico({ IconEntry { 32, 32, IconBitmap(32, 64) } });
            },
            QSize(32, 64) },
        // A picture past the end of the file is no more than its directory says.
        HeaderCase { "IconPastItsEnd",
            [] {
                // The icon's header takes 6 bytes and its single directory entry 16, so 22 bytes
                // end exactly where picture data would begin.
                return Ico({ IconEntry { 48, 48, QByteArray() } }).left(22);
            },
            QSize(48, 48) },
        HeaderCase {
            "AppleIconHoldingAPng", [] { return Icns("ic07", Png(30000, 30000, false)); }, QSize(30000, 30000) },
        HeaderCase { "AppleRawIcon", [] { return Icns("it32", QByteArray(100, '\0')); }, QSize(128, 128) },
        HeaderCase { "NoPicture", [] { return QByteArray("just some words\n"); }, std::nullopt },
        HeaderCase { "CutShort", [] { return Png(640, 480, false).left(20); }, std::nullopt }),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Files whose stated sizes lie, read with a bound of a million pixels.
struct ReadCase {
    const char* name;
    // The suffix is part of the case: lie.png holds an icon, for instance.
    const char* fileName;
    std::function<QByteArray()> bytes; // empty: a FIFO
    // Expected from Measure and from Read alike.
    BoundedPictureReader::Outcome outcome;
    // Left invalid where no size can be told, which skips the comparison of sizes.
    QSize size;
    const char* plugin = nullptr; // the Qt image plugin the case needs, if any
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class BoundedPictureReaderTest : public ::testing::TestWithParam<ReadCase> {
protected:
    // Made anew for each test and removed with its contents when the fixture is destroyed.
    QTemporaryDir folder;
};

// Of the cases, 100 x 80 makes 8,000 pixels and passes, while 2000 x 2000 makes 4,000,000 and does
// not.
constexpr std::int64_t Bound = 1000 * 1000;

TEST_P(BoundedPictureReaderTest, DecodesOnlyWhatItMeasuredWithinTheBound)
{
    const ReadCase& c = GetParam();
    // Asked before any file is made, because a Qt without the plugin could not give the outcome
    // the case expects.
    if (c.plugin && !QImageReader::supportedImageFormats().contains(c.plugin)) {
        GTEST_SKIP() << "Qt reads no " << c.plugin << " here";
    }
    const QString path = folder.filePath(QString::fromLatin1(c.fileName));
    if (c.bytes) {
        ASSERT_TRUE(Write(path, c.bytes()));
    } else {
        // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test
        // instead of failing it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    const BoundedPictureReader::Result measured = BoundedPictureReader::Measure(path, Bound);
    EXPECT_EQ(measured.outcome, c.outcome);
    // Measuring hands back no image, even when the outcome is Read.
    EXPECT_TRUE(measured.image.isNull());
    const BoundedPictureReader::Result read = BoundedPictureReader::Read(path, Bound);
    EXPECT_EQ(read.outcome, c.outcome);
    if (c.size.isValid()) {
        EXPECT_EQ(read.size, c.size);
    }
    // An image comes back exactly when the outcome is Read; a refused file must not leave a partly
    // decoded one.
    EXPECT_EQ(read.image.isNull(), c.outcome != BoundedPictureReader::Outcome::Read);
    if (!read.image.isNull()) {
        // Compares the decoded image too, since the told size alone could differ from what was
        // decoded.
        EXPECT_EQ(read.image.size(), c.size);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BoundedPictureReaderTest,
    ::testing::Values(ReadCase { "PictureWithinTheBound", "small.png", [] { return Png(100, 80); },
                          BoundedPictureReader::Outcome::Read, QSize(100, 80) },
        ReadCase { "PictureOverTheBound", "large.png", [] { return Png(2000, 2000); },
            BoundedPictureReader::Outcome::TooLarge, QSize(2000, 2000) },
        ReadCase { "IconThatSaysOnePixel", "lie.ico",
            [] {
                return Ico({ IconEntry { 1, 1, Png(2000, 2000) } });
            },
            BoundedPictureReader::Outcome::TooLarge, QSize(2000, 2000) },
        ReadCase { "IconNamedPng", "lie.png",
            [] {
                // The same bytes as in lie.ico under a PNG's name: the bound must hold whatever
                // the suffix says.
                return Ico({ IconEntry { 1, 1, Png(2000, 2000) } });
            },
            BoundedPictureReader::Outcome::TooLarge, QSize(2000, 2000) },
        ReadCase { "IconWhoseSecondPictureIsLarge", "two.ico",
            [] {
                // The first picture has only 256 pixels, so a check that stopped there would let
                // the second one through.
                return Ico({ IconEntry { 16, 16, Png(16, 16) }, IconEntry { 1, 1, Png(2000, 2000) } });
            },
            BoundedPictureReader::Outcome::TooLarge, QSize(2000, 2000) },
        ReadCase { "IconWithinTheBound", "small.ico",
            [] {
                return Ico({ IconEntry { 16, 16, Png(16, 16) } });
            },
            BoundedPictureReader::Outcome::Read, QSize(16, 16) },
        // Qt's reader of these says no size before it has decoded.
        ReadCase { "AppleIconOverTheBound", "lie.icns", [] { return Icns("ic07", Png(2000, 2000)); },
            BoundedPictureReader::Outcome::TooLarge, QSize(2000, 2000), "icns" },
        ReadCase { "AppleIconOfNoToldSize", "odd.icns",
            [] { return Icns("ic10", QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12) + QByteArray(64, '\x7f')); },
            BoundedPictureReader::Outcome::SizeUnknown, QSize(), "icns" },
        ReadCase { "NoRegularFile", "fifo.png", {}, BoundedPictureReader::Outcome::Unreadable, QSize() },
        ReadCase { "NoPicture", "words.png", [] { return QByteArray("just some words\n"); },
            BoundedPictureReader::Outcome::Unreadable, QSize() }),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Zelmar
