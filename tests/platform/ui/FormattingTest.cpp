/*
 * Tables of inputs and expected texts for the formatting of bit rates, file sizes, durations and
 * media times, and for the removal of links without an address. Each case struct is one row, and a
 * parameterized test runs the function under test on it. The rows sit mostly at the edges where
 * the unit, the number of decimals or the clamping changes.
 */
#include "ui/QtUtil/Formatting.h"
#include "ui/QtUtil/TimeFormatting.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Zelmar::Util;

struct BitrateCase {
    std::uint64_t bitsPerSecond;
    const char* text;
};

class FormatBitrateCases : public ::testing::TestWithParam<BitrateCase> { };

TEST_P(FormatBitrateCases, Text)
{
    EXPECT_EQ(FormatBitrate(GetParam().bitsPerSecond).toStdString(), GetParam().text);
}

// A rate of 999499 is 999.499 Kbps and rounds down, so it stays below the next unit. 4500000 keeps
// one decimal, 4000000 drops the zero, and 123456789 is shown without decimals.
INSTANTIATE_TEST_SUITE_P(Bitrates, FormatBitrateCases,
    ::testing::Values(BitrateCase { 0, "0 bps" }, BitrateCase { 999, "999 bps" }, BitrateCase { 1000, "1 Kbps" },
        BitrateCase { 128000, "128 Kbps" }, BitrateCase { 999499, "999 Kbps" }, BitrateCase { 4500000, "4.5 Mbps" },
        BitrateCase { 4000000, "4 Mbps" }, BitrateCase { 123456789, "123 Mbps" }));

struct FileSizeCase {
    std::uint64_t bytes;
    int precision;
    int unit;
    int kilo;
    const char* text;
};

class FormatFileSizeCases : public ::testing::TestWithParam<FileSizeCase> { };

TEST_P(FormatFileSizeCases, Text)
{
    const FileSizeCase& c = GetParam();
    EXPECT_EQ(FormatFileSize(c.bytes, c.precision, c.unit, c.kilo).toStdString(), c.text);
}

// A precision of -1 picks the decimals by size: 1.50, 15.5 and 700 each show three digits, while
// plain bytes have no decimals. TB is the largest unit reached, so 5 << 50 gives 5120 TB. A fixed
// unit is kept even where the next would fit, as in 1024.00 KB.
INSTANTIATE_TEST_SUITE_P(Sizes, FormatFileSizeCases,
    ::testing::Values(FileSizeCase { 0, -1, Auto, 1024, "0 B" }, FileSizeCase { 1023, -1, Auto, 1024, "1023 B" },
        FileSizeCase { 1024, -1, Auto, 1024, "1.00 KB" }, FileSizeCase { 1536, -1, Auto, 1024, "1.50 KB" },
        FileSizeCase { 15 * 1024 * 1024 + 512 * 1024, -1, Auto, 1024, "15.5 MB" },
        FileSizeCase { 700ull * 1024 * 1024, -1, Auto, 1024, "700 MB" },
        // Rounding up to a whole next unit moves to that unit.
        FileSizeCase { 1048575, -1, Auto, 1024, "1.00 MB" }, FileSizeCase { 1500, 1, Auto, 1000, "1.5 KB" },
        FileSizeCase { 3ull * 1024 * 1024 * 1024, 0, Auto, 1024, "3 GB" },
        FileSizeCase { 5ull << 40, -1, Auto, 1024, "5.00 TB" }, FileSizeCase { 5ull << 50, 0, Auto, 1024, "5120 TB" },
        FileSizeCase { 2048, 3, KiloBytes, 1024, "2.000 KB" }, FileSizeCase { 2048, -1, Bytes, 1024, "2048 B" },
        FileSizeCase { 1024 * 1024, 2, KiloBytes, 1024, "1024.00 KB" }));

struct PrecisionCase {
    std::uint64_t bytes;
    int precision;
};

class PrecisionForFileSizeCases : public ::testing::TestWithParam<PrecisionCase> { };

TEST_P(PrecisionForFileSizeCases, Decimals)
{
    EXPECT_EQ(PrecisionForFileSize(GetParam().bytes), GetParam().precision);
}

// The precision follows the number as displayed. 1048575 bytes are 1023.999 KB, which would round
// to 1024, so the size is shown as 1.00 MB and needs two decimals.
INSTANTIATE_TEST_SUITE_P(Sizes, PrecisionForFileSizeCases,
    ::testing::Values(PrecisionCase { 500, 0 }, PrecisionCase { 2048, 2 }, PrecisionCase { 20 * 1024, 1 },
        PrecisionCase { 200 * 1024, 0 }, PrecisionCase { 1048575, 2 }));

TEST(FormatFileSize, AgreesWithItsOwnAutomaticPrecision)
{
    for (std::uint64_t bytes : { 1ull, 1500ull, 1048575ull, 123456789ull, 99999999999ull }) {
        EXPECT_EQ(FormatFileSize(bytes, PrecisionForFileSize(bytes), Auto, 1024), FormatFileSize(bytes)) << bytes;
    }
}

struct DurationCase {
    std::int64_t seconds;
    const char* format;
    const char* text;
};

class DurationCases : public ::testing::TestWithParam<DurationCase> { };

TEST_P(DurationCases, Text)
{
    const DurationCase& c = GetParam();
    EXPECT_EQ(DurationInSecondsToString(c.seconds, QString::fromLatin1(c.format)).toStdString(), c.text);
}

// Hours do not wrap at a day: 90000 seconds are 25 hours. In 90061 the quoted h is literal text
// and the single m is not padded, which gives "25 h 1". Negative durations count as zero.
INSTANTIATE_TEST_SUITE_P(Durations, DurationCases,
    ::testing::Values(DurationCase { 0, "HH:mm:ss", "00:00:00" }, DurationCase { 59, "HH:mm:ss", "00:00:59" },
        DurationCase { 3661, "HH:mm:ss", "01:01:01" }, DurationCase { 86399, "HH:mm:ss", "23:59:59" },
        DurationCase { 90000, "HH:mm:ss", "25:00:00" }, DurationCase { 360000 + 61, "HH:mm:ss", "100:01:01" },
        DurationCase { 90061, "H 'h' m", "25 h 1" }, DurationCase { -5, "HH:mm:ss", "00:00:00" },
        DurationCase { 125, "mm:ss", "02:05" }));

TEST(DurationInSecondsToQTime, ClampsToOneDay)
{
    EXPECT_EQ(DurationInSecondsToQTime(3725), QTime(1, 2, 5));
    EXPECT_EQ(DurationInSecondsToQTime(-1), QTime(0, 0));
    // A QTime cannot hold 24 hours or more, so 200000 seconds stop at the last second of the day.
    EXPECT_EQ(DurationInSecondsToQTime(200000), QTime(23, 59, 59));
}

TEST(AvTime, ConvertsBothWaysAtMillisecondResolution)
{
    EXPECT_EQ(AvTimeToQTime(0), QTime(0, 0));
    // The unit is the microsecond: 61234567 is 1 minute, 1 second and 234 milliseconds. The
    // remaining 567 are cut off, so the way back yields 61234000.
    EXPECT_EQ(AvTimeToQTime(61234567), QTime(0, 1, 1, 234));
    EXPECT_EQ(QTimeToAvTime(QTime(0, 1, 1, 234)), 61234000);
    EXPECT_EQ(QTimeToAvTime(AvTimeToQTime(3600000000ll)), 3600000000ll);
    EXPECT_EQ(AvTimeToQTime(-10), QTime(0, 0));
    EXPECT_EQ(AvTimeToQTime(100ll * 3600 * 1000000), QTime(23, 59, 59, 999));
    // An invalid QTime converts to zero.
    EXPECT_EQ(QTimeToAvTime(QTime()), 0);
}

struct LinkCase {
    const char* html;
    const char* expected;
};

class EmptyLinks : public testing::TestWithParam<LinkCase> { };

// A message built around an unset link address names the page without a link to nowhere.
TEST_P(EmptyLinks, BecomeTheirPlainText)
{
    EXPECT_EQ(WithoutEmptyLinks(QString::fromUtf8(GetParam().html)), QString::fromUtf8(GetParam().expected));
}

// An address that is empty or just a blank counts as unset, whatever the quotes, letter case or
// attribute order. The anchor is replaced by its inner text, and a link with a real address beside
// it stays as it was.
INSTANTIATE_TEST_SUITE_P(Anchors, EmptyLinks,
    testing::Values(LinkCase { "Contact our <a href=\"\" style=\"x\">support team</a>.", "Contact our support team." },
        LinkCase { "Please <a href=''  style=\"\">install it</a> first.", "Please install it first." },
        LinkCase { "<a style=\"s\" href=\" \">A</a> and <a href=\"https://x.test/\">B</a>",
            "A and <a href=\"https://x.test/\">B</a>" },
        LinkCase { "<A HREF=\"\">Up</A>", "Up" }, LinkCase { "No link at all", "No link at all" }));
