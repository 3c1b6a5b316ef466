/*
 * Checks how the command line is split at the start into files to open and the switch for the
 * watch folder. Each case gives the arguments without the program's name; the test puts the name
 * in front, builds an argv from them and compares both parts of the result.
 */
#include "StartupSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Zelmar::Ostrel::ReadLaunchArguments;

namespace {

struct ArgumentsCase {
    std::vector<std::string> arguments;
    QStringList files;
    bool watchFolder;
};

class LaunchArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

} // namespace

TEST_P(LaunchArgumentsTest, FilesAreTheArgumentsThatAreNeitherOptionsNorTheKey)
{
    // The strings are kept in a vector of their own, complete before the pointers are taken, since
    // a later insertion could move them.
    std::vector<std::string> storage = {"MediaOstrel"};
    storage.insert(storage.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    const auto result = ReadLaunchArguments(int(argv.size()), argv.data(), "--watch-folder");
    EXPECT_EQ(result.files, GetParam().files);
    EXPECT_EQ(result.watchFolder, GetParam().watchFolder);
}

// An option's value is dropped in both spellings, after an equals sign or as the next argument.
// The key is case-sensitive: "--Watch-Folder" counts as a file.
INSTANTIATE_TEST_SUITE_P(CommandLines, LaunchArgumentsTest,
    ::testing::Values(ArgumentsCase {{}, {}, false},
        ArgumentsCase {{"/tmp/a.mp4", "/tmp/b c.mkv"}, {"/tmp/a.mp4", "/tmp/b c.mkv"}, false},
        ArgumentsCase {{"--statistic-dump-file=/tmp/s.json", "/tmp/a.mp4"}, {"/tmp/a.mp4"}, false},
        ArgumentsCase {{"--statistic-dump-file", "/tmp/s.json", "/tmp/a.mp4"}, {"/tmp/a.mp4"}, false},
        ArgumentsCase {{"--launch-configuration", "videoupscaling"}, {}, false},
        ArgumentsCase {{"--watch-folder"}, {}, true},
        ArgumentsCase {{"--Watch-Folder", "/tmp/Видео.mp4"}, {"--Watch-Folder", "/tmp/Видео.mp4"}, false}));
