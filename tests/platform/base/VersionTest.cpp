/*
 * Checks that versions of up to four numbers are read, refused when malformed, printed and
 * ordered.
 */
#include "base/Version/Version.h"

#include <gtest/gtest.h>

using Zelmar::Core::Version;

struct ParseCase {
    std::string text;
    Version expected;
};

// Quotes make an empty text or a stray space visible in a failure message.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class VersionParseTest : public testing::TestWithParam<ParseCase> { };

TEST_P(VersionParseTest, ReadsUpToFourNumbers)
{
    EXPECT_EQ(Version(GetParam().text), GetParam().expected);
}

// Parts that the text leaves out count as zero, so "3" equals 3.0. The last row uses the largest
// 32-bit unsigned number.
INSTANTIATE_TEST_SUITE_P(Cases, VersionParseTest,
    testing::Values(ParseCase { "3", { 3, 0 } }, ParseCase { "1.2", { 1, 2 } }, ParseCase { "1.2.3", { 1, 2, 3 } },
        ParseCase { "10.20.300.4000", { 10, 20, 300, 4000 } }, ParseCase { "4294967295.0", { 4294967295u, 0 } }));

class VersionRejectTest : public testing::TestWithParam<std::string> { };

TEST_P(VersionRejectTest, RejectsMalformedText)
{
    EXPECT_THROW(Version { GetParam() }, std::invalid_argument);
}

// Besides empty parts, a fifth part, signs, letters and a trailing space, the list holds
// 4294967296, one more than 32 bits can store; it must be refused and not wrap to 0.
INSTANTIATE_TEST_SUITE_P(Cases, VersionRejectTest,
    testing::Values("", ".", "1.", ".1", "1..2", "1.2.3.4.5", "1.2 ", "-1", "v1.2", "4294967296"));

TEST(Version, VersionToStringKeepsTheAskedNumberOfParts)
{
    const Version version(12, 0, 3, 45);
    EXPECT_EQ(Zelmar::Util::VersionToString(version, 2, "."), "12.0");
    // A count of 0 asks for all four parts, and a count above four gives the same without padding.
    EXPECT_EQ(Zelmar::Core::Util::VersionToString(version, 0, "."), "12.0.3.45");
    EXPECT_EQ(Zelmar::Core::Util::VersionToString(version, 3, "_"), "12_0_3");
    EXPECT_EQ(Zelmar::Core::Util::VersionToString(version, 9, "."), "12.0.3.45");
}

TEST(Version, OrdersNumerically)
{
    // Compared as numbers, 9 is below 10; compared as text, "1.9" would come after "1.10".
    EXPECT_LT(Version("1.9"), Version("1.10"));
    EXPECT_LT(Version("1.2"), Version("1.2.0.1"));
    EXPECT_EQ(Version("2"), Version("2.0.0.0"));
}
