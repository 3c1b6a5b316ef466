/*
 * Checks how a preset id is derived from an installer's file name: a word in square brackets is
 * looked up in DefaultPresetMapping.json, and a given fallback is returned when that leads
 * nowhere. The table tests write a mapping into a temporary folder and then construct the
 * initializer on that folder. The last test uses the mapping in the application folder and checks
 * that its answer exists in the preset storage.
 */
#include "Presets/DefaultPresetInitializer.h"

#include "base/AppPaths/AppLocations.h"
#include "media/MediaClient/PresetStorage.h"
#include "media/OstrelCore/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using Zelmar::ioPath;
using Zelmar::Ostrel::DefaultPresetInitializer;

namespace {

// Two records: the first maps mp4 to X, the second mp4 to Y and avi to Z.
const char* const Mapping = R"({"presets": [{"mp4": "X"}, {"mp4": "Y", "avi": "Z"}]})";

struct TagCase {
    const char* installer;
    const char* expected;
};

void PrintTo(const TagCase& c, std::ostream* os)
{
    *os << '"' << c.installer << '"';
}

class DefaultPresetTagTest : public ::testing::TestWithParam<TagCase> {
protected:
    void SetUp() override
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("DefaultPresetMapping.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file object is local to SetUp(), so the text is flushed and the file closed before
        // the test body reads it.
        file.write(Mapping);
    }
    ioPath Folder() const { return ioPath(folder.path().toStdString()); }
    QTemporaryDir folder;
};

TEST_P(DefaultPresetTagTest, TheLastBracketedWordOfTheInstallerPicksThePreset)
{
    const DefaultPresetInitializer initializer(GetParam().installer, "fallback", Folder());
    EXPECT_EQ(initializer.GetDefaultPresetId(), GetParam().expected);
}

// In "setup[mkv][avi].exe" the last pair counts and avi gives Z. "[mp 4]" is no word, so the [avi]
// before it is used, while "[mp-4]" alone leaves just the fallback. mp4 stands in both records and
// the first one wins with X; upper-case MP4 matches neither.
INSTANTIATE_TEST_SUITE_P(Installers, DefaultPresetTagTest,
    ::testing::Values(TagCase { "setup_[mp4]_x64.exe", "X" }, TagCase { "setup[mkv][avi].exe", "Z" },
        TagCase { "setup[avi][mp 4].exe", "Z" }, TagCase { "setup[mp-4].exe", "fallback" },
        TagCase { "setup.exe", "fallback" }, TagCase { "", "fallback" }, TagCase { "setup[mkv].exe", "fallback" },
        TagCase { "setup[MP4].exe", "fallback" }));

struct FileCase {
    const char* name;
    const char* content; // null: no file
};

class DefaultPresetFileTest : public ::testing::TestWithParam<FileCase> { };

TEST_P(DefaultPresetFileTest, AMissingOrBrokenMappingGivesTheFallback)
{
    QTemporaryDir folder;
    // Null leaves the file out, while an empty string still creates a file without content.
    if (GetParam().content) {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("DefaultPresetMapping.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    // The installer name carries a valid [mp4], so the fallback can only be due to the mapping
    // file.
    const DefaultPresetInitializer initializer("setup_[mp4].exe", "fallback", ioPath(folder.path().toStdString()));
    EXPECT_EQ(initializer.GetDefaultPresetId(), "fallback");
}

INSTANTIATE_TEST_SUITE_P(Files, DefaultPresetFileTest,
    ::testing::Values(FileCase { "Missing", nullptr }, FileCase { "NotJson", "{presets: [" },
        FileCase { "NoRecords", R"({"presets": []})" }, FileCase { "Empty", "" }),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(DefaultPresetShippedMapping, TheProgramsMappingNamesPresetsOfItsCatalogue)
{
    // The mapping the program ships, where the program finds it; mp4 must map somewhere.
    const DefaultPresetInitializer initializer(
        "setup_[mp4].exe", "fallback", Zelmar::Core::AppLocations::GetLocations().GetApplicationFolder());
    const std::string id = initializer.GetDefaultPresetId();
    // Ends the test when mp4 maps nowhere, as the fallback word is no preset id worth looking up.
    ASSERT_NE(id, "fallback");
    const auto storage = Zelmar::ClientAPI::PresetStorage::Create();
    storage->LoadPresets(Zelmar::Settings::StandardPresetsPath(), ioPath(std::string()));
    EXPECT_NE(storage->GetPreset(id), nullptr) << id;
}

} // namespace
