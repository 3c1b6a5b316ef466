/*
 * Runs whole trials on fixture files and checks the report that each leaves on disk. Run fills the
 * options, calls RunTrial and parses the report file, so writing and reading the report are tested
 * along with the trial. The test then compares the report with the expected row and has Judge
 * confirm that it finds nothing wrong. The media fixture is shared by the suite, while output,
 * temporary files and report go to a folder of the single test.
 */
#include "Trial.h"
#include "Verdict.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <sstream>

namespace Zelmar {
namespace Fuzz {
namespace {

using Zelmar::Test::Clip;

// A zero in either minimum sets no lower limit, as for the pictures of a sound file or the sound
// of a picture.
struct TrialCase {
    const char* name;
    Clip clip;
    const char* preset;
    bool copy;
    const char* probeStatus;
    bool converted;
    int minimumFrames; // the output's, and the source's as measured
    double minimumAudioSeconds;
    bool rateKept; // the preset keeps the source's picture rate, so its pictures are counted
};

void PrintTo(const TrialCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrialTest : public ::testing::TestWithParam<TrialCase> {
protected:
    // Runs once before the suite's first test, so the cases share one fixture; the matching
    // teardown frees it before static objects are destroyed.
    static void SetUpTestSuite() { fixture = std::make_unique<Zelmar::Test::MediaFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    TrialReport Run(const TrialCase& c)
    {
        TrialOptions options;
        options.input = fixture->Path(c.clip);
        options.presetId = c.preset;
        options.copy = c.copy;
        options.outputFolder = folder.filePath("output").toStdString();
        options.temporaryFolder = folder.filePath("temp").toStdString();
        options.reportPath = folder.filePath("report.txt").toStdString();
        QDir().mkpath(folder.filePath("output"));
        // Zero is expected for files that cannot be opened too: a refused file is a result in the
        // report, not a failure of the trial.
        EXPECT_EQ(RunTrial(options), 0);
        std::ifstream file(options.reportPath);
        std::ostringstream text;
        text << file.rdbuf();
        // A missing report file gives empty text, which parses to an empty stage and so fails the
        // test's first comparison.
        return TrialReport::Parse(text.str());
    }

    static std::unique_ptr<Zelmar::Test::MediaFixture> fixture;
    QTemporaryDir folder;
};

std::unique_ptr<Zelmar::Test::MediaFixture> TrialTest::fixture;

// An intact seed goes all the way through and its measure shows nothing lost, or every round
// would report the seeds themselves; a file that does not open stops after analysis.
TEST_P(TrialTest, ReportsHowFarTheFileCameAndWhatItKept)
{
    const TrialCase& c = GetParam();
    const TrialReport report = Run(c);
    EXPECT_EQ(report.stage, "done");
    EXPECT_EQ(report.probeStatus, c.probeStatus);
    EXPECT_EQ(report.converted, c.converted);
    EXPECT_EQ(report.success, c.converted);
    EXPECT_TRUE(report.exception.empty()) << report.exception;
    // Nothing was converted, so there are no measures to compare; the last three values of such a
    // row are not read.
    if (!c.converted) {
        EXPECT_TRUE(report.outputs.empty());
        return;
    }
    ASSERT_EQ(report.outputs.size(), 1u);
    EXPECT_GE(report.source.videoFrames, c.minimumFrames);
    EXPECT_GE(report.output.videoFrames, c.minimumFrames);
    EXPECT_GE(report.source.audioSeconds, c.minimumAudioSeconds);
    EXPECT_GE(report.output.audioSeconds, c.minimumAudioSeconds);
    EXPECT_EQ(report.rateKept, c.rateKept);
    // An ordinary process end, an empty log and no leftovers are passed in, so a finding could
    // come only from the report.
    EXPECT_TRUE(Judge({}, "", report, {}).empty());
    EXPECT_TRUE(QDir(folder.filePath("temp")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TrialTest,
    ::testing::Values(TrialCase { "Encoded", Clip::Mp4H264Aac, "mkv_h264_same", false, "ready", true, 25, 0.9, true },
        TrialCase { "Copied", Clip::Mp4H264Aac, "mkv_h264_same", true, "ready", true, 25, 0.9, true },
        TrialCase { "SoundOnly", Clip::Wav, "mp3_128", false, "ready", true, 0, 0.9, false },
        TrialCase { "Picture", Clip::Png, "jpg_original", false, "ready", true, 1, 0.0, false },
        TrialCase { "NotMedia", Clip::RandomBytes, "mkv_h264_same", false, "cannot open", false, 0, 0.0, true },
        TrialCase { "Empty", Clip::Empty, "mkv_h264_same", false, "cannot open", false, 0, 0.0, true }),
    [](const ::testing::TestParamInfo<TrialCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Fuzz
} // namespace Zelmar
