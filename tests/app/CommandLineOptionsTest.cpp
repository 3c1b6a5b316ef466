/*
 * Checks how command line arguments, with the program name first, turn into a launch mode and a
 * statistics dump path.
 */
#include "CommandLineOptions.h"

#include <gtest/gtest.h>

using Zelmar::Ostrel::CommandLineOptions;

namespace {

struct LaunchCase {
    QStringList arguments;
    bool upscaling;
};

class LaunchConfiguration : public ::testing::TestWithParam<LaunchCase> {};

} // namespace

// The value is compared whole but without regard to case: videoupscaling matches, upscaling does
// not. An option without its value gives false, and an unknown option ahead of it does not stop
// the parsing.
TEST_P(LaunchConfiguration, SelectsTheUpscalingLaunchOnlyForItsValue)
{
    EXPECT_EQ(CommandLineOptions(GetParam().arguments).IsVideoUpscalingLaunch(), GetParam().upscaling);
}

INSTANTIATE_TEST_SUITE_P(Arguments, LaunchConfiguration,
    ::testing::Values(LaunchCase {{"app", "--launch-configuration=VideoUpscaling"}, true},
        LaunchCase {{"app", "--launch-configuration", "videoupscaling"}, true},
        LaunchCase {{"app", "--launch-configuration=upscaling"}, false},
        LaunchCase {{"app", "--launch-configuration"}, false},
        LaunchCase {{"app", "--unknown", "--launch-configuration=VIDEOUPSCALING", "file.mp4"}, true},
        LaunchCase {{"app"}, false}));

TEST(CommandLineOptions, DumpPathKeepsItsCaseAndIsEmptyWhenAbsent)
{
    EXPECT_EQ(CommandLineOptions({"app", "--statistic-dump-file=/tmp/Stats/Dump.JSON"}).GetStatisticDumpFilePath().ToUtf8(),
        "/tmp/Stats/Dump.JSON");
    // Covers the form with a separate value and a path outside ASCII, which must come back as the
    // same UTF-8 bytes.
    EXPECT_EQ(CommandLineOptions({"app", "--statistic-dump-file", "/tmp/Статистика.json"}).GetStatisticDumpFilePath().ToUtf8(),
        "/tmp/Статистика.json");
    EXPECT_TRUE(CommandLineOptions({"app", "video.mp4"}).GetStatisticDumpFilePath().empty());
}
