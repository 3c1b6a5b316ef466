/*
 * Holds the table of conversion error names to its codes from two sides. Chosen codes, among them
 * the neighbours of each gap and both ends of int, are looked up one by one and give a name or an
 * empty string. A sweep over 1 to 45 then asks for names that are well formed and distinct, and
 * the size of the table closes the range from outside.
 */
#include "Constants/ConversionErrorNames.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>

namespace {

using Zelmar::Ostrel::ConversionErrorNames;
using Zelmar::Ostrel::GetConversionErrorName;

struct ErrorNameCase {
    int code;
    const char* name;
};

// GoogleTest finds this by the argument's type and shows the code instead of the bytes of the
// struct.
void PrintTo(const ErrorNameCase& c, std::ostream* os)
{
    *os << c.code;
}

class ConversionErrorNameLookup : public testing::TestWithParam<ErrorNameCase> { };

TEST_P(ConversionErrorNameLookup, GivesTheNameOrEmpty)
{
    EXPECT_EQ(GetConversionErrorName(GetParam().code), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Codes, ConversionErrorNameLookup,
    testing::Values(ErrorNameCase { 0, "" }, ErrorNameCase { -1, "" }, ErrorNameCase { INT_MIN, "" },
        ErrorNameCase { 1, "NO_ELIGIBLE_STREAMS" }, ErrorNameCase { 18, "INVALID_FRAME_PARAMETERS" },
        ErrorNameCase { 19, "" }, ErrorNameCase { 20, "" }, ErrorNameCase { 21, "TRANSCODING_EXCEPTION" },
        ErrorNameCase { 26, "COPY_PROTECTED_MEDIA" }, ErrorNameCase { 43, "INCORRECT_FILE_PATH" },
        ErrorNameCase { 44, "TOO_MANY_OPEN_FILES" }, ErrorNameCase { 45, "PICTURE_TOO_LARGE" },
        ErrorNameCase { 46, "" }, ErrorNameCase { INT_MAX, "" }));

TEST(ConversionErrorNames, CoverExactlyTheReportedCodesWithDistinctUpperCaseNames)
{
    std::set<std::string> names;
    for (int code = 1; code <= 45; ++code) {
        const std::string name = GetConversionErrorName(code);
        if (code == 19 || code == 20) {
            EXPECT_TRUE(name.empty()) << code;
            continue;
        }
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"), std::string::npos) << name;
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
    }
    // The 45 codes less 19 and 20 make 43. A larger table would hold an entry that the sweep above
    // never reached.
    EXPECT_EQ(ConversionErrorNames.size(), 43u);
}

} // namespace
