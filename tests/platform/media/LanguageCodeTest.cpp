/*
 * Runs LanguageCode::ToThreeLetter through two kinds of check. A list of input and output pairs
 * pins single answers, including the inputs that come back unchanged, and a sweep over the 676
 * pairs from "aa" to "zz" counts the ones that get translated.
 */
#include "media/Engine/LanguageCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using Zelmar::Proc::LanguageCode;

namespace {

struct CodeCase {
    const char* given;
    const char* written;
};

void PrintTo(const CodeCase& c, std::ostream* out)
{
    *out << '"' << c.given << '"';
}

class LanguageCodeTest : public ::testing::TestWithParam<CodeCase> { };

TEST_P(LanguageCodeTest, TwoLetterCodesBecomeBibliographicOnesAndTheRestStays)
{
    EXPECT_EQ(LanguageCode::ToThreeLetter(GetParam().given), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageCodeTest,
    ::testing::Values(CodeCase { "en", "eng" }, CodeCase { "ru", "rus" }, CodeCase { "de", "ger" },
        CodeCase { "fr", "fre" }, CodeCase { "zh", "chi" }, CodeCase { "aa", "aar" }, CodeCase { "zu", "zul" },
        CodeCase { "EN", "eng" }, CodeCase { "De", "ger" },
        // Three-letter codes, unknown two-letter ones and anything else are left as given.
        CodeCase { "eng", "eng" }, CodeCase { "deu", "deu" }, CodeCase { "und", "und" }, CodeCase { "xx", "xx" },
        CodeCase { "e", "e" }, CodeCase { "", "" }, CodeCase { "en-US", "en-US" }, CodeCase { "e\xc3", "e\xc3" }));

// The whole table: every two-letter code it knows gives a distinct three-letter code in lower case.
TEST(LanguageCodeTableTest, KnowsEveryCodeOnceAsALowerCaseTriple)
{
    std::set<std::string> written;
    int known = 0;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a'; b <= 'z'; ++b) {
            // Two chars in braces make a two-character string, so 'e' and 'n' give "en".
            const std::string code { a, b };
            const std::string result = LanguageCode::ToThreeLetter(code);
            // An unknown code comes back as given, like "xx" in the list above, so a changed
            // result is what marks a code as known.
            if (result == code) {
                continue;
            }
            ++known;
            ASSERT_EQ(result.size(), 3u) << code;
            for (char c : result) {
                ASSERT_TRUE(c >= 'a' && c <= 'z') << code << " gives " << result;
            }
            written.insert(result);
        }
    }
    EXPECT_EQ(known, 184);
    // The set drops repeats, so it reaches the same 184 as the counter only if no two codes share
    // a triple.
    EXPECT_EQ(written.size(), 184u);
}

} // namespace
