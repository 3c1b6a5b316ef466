/*
 * Checks how a typed list of codec names becomes module options, and how setting one option
 * affects its neighbours.
 */
#include "media/ProcessingSetup/ModuleOptions.h"
#include "media/ProcessingSetup/CoreManagerOptions.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Zelmar::Proc;

namespace {

struct BlackListTextCase {
    std::string text;
    std::vector<std::string> codecs; // empty: no option at all
};

// GoogleTest finds this by argument-dependent lookup and shows the quoted text when a case fails.
void PrintTo(const BlackListTextCase& value, std::ostream* out)
{
    *out << '"' << value.text << '"';
}

class BlackListTest : public ::testing::TestWithParam<BlackListTextCase> { };

} // namespace

TEST_P(BlackListTest, ReadsCodecNames)
{
    const ModuleOptionMap options = BlackListCodecsToModuleOptions(GetParam().text);
    // No names must mean no entry at all, not an entry with an empty list.
    if (GetParam().codecs.empty()) {
        EXPECT_TRUE(options.empty());
        return;
    }
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options.at(CoreManagerOptions::OPT_BLACK_LISTED_CODECS), GetParam().codecs);
}

// Commas and semicolons both separate, spaces are trimmed and empty pieces dropped: ",,flac,"
// gives just "flac".
INSTANTIATE_TEST_SUITE_P(Cases, BlackListTest,
    ::testing::Values(BlackListTextCase { "", {} }, BlackListTextCase { " , ; ", {} },
        BlackListTextCase { "flac", { "flac" } },
        BlackListTextCase { " h264_qsv , libx265;vorbis ", { "h264_qsv", "libx265", "vorbis" } },
        BlackListTextCase { ",,flac,", { "flac" } }));

TEST(ModuleOptionsTest, SetReplacesOneOptionOnly)
{
    ModuleOptions options;
    SetModuleOption(options, "m", "a", { "1" });
    SetModuleOption(options, "m", "b", { "2" });
    // The second write to "a" replaces {"1"} with {"3", "4"} rather than appending, and "b" keeps
    // {"2"}.
    SetModuleOption(options, "m", "a", { "3", "4" });
    EXPECT_EQ(options.at("m").at("a"), (OptionValues { "3", "4" }));
    EXPECT_EQ(options.at("m").at("b"), OptionValues { "2" });
}
