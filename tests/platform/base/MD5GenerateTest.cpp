/*
 * Compares the MD5 digests of in-memory inputs with known hexadecimal text, and checks that a null
 * input throws.
 */
#include "base/Hash/MD5Generate.h"

#include <gtest/gtest.h>

#include <string>

using Zelmar::Core::DataInputString;
using Zelmar::Core::MD5Generate;

namespace {

// Writes the high half of each byte first, so 0xD4 gives "D4". The digits are upper case, and the
// expected strings must be too.
std::string Hex(const Zelmar::Core::MD5Digest& digest)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

struct DigestCase {
    std::string input;
    const char* digest;
};

// Prints only the size, since the longest input would put 200000 characters into the test output.
void PrintTo(const DigestCase& digestCase, std::ostream* out)
{
    *out << digestCase.input.size() << " bytes";
}

class MD5GenerateTest : public ::testing::TestWithParam<DigestCase> {
};

TEST_P(MD5GenerateTest, MatchesTheReferenceDigests)
{
    EXPECT_EQ(Hex(MD5Generate(DataInputString::Create(GetParam().input))), GetParam().digest);
}

// RFC 1321's test suite, and an input longer than one read so the pieces are joined right.
INSTANTIATE_TEST_SUITE_P(Rfc1321, MD5GenerateTest,
    ::testing::Values(DigestCase{"", "D41D8CD98F00B204E9800998ECF8427E"},
        DigestCase{"abc", "900150983CD24FB0D6963F7D28E17F72"},
        DigestCase{"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        DigestCase{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57EDF4A22BE3C955AC49DA2E2107B67A"},
        DigestCase{std::string(200000, 'a'), "561B1994F6BAACD6E5EAF4BAAA12849F"}));

TEST(MD5Generate, RefusesAMissingInput)
{
    // A null pointer must not be taken for empty data, which has a valid digest of its own.
    EXPECT_THROW(MD5Generate(std::shared_ptr<Zelmar::Core::IDataInput>()), std::invalid_argument);
}

} // namespace
