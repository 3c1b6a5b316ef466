#include "Verdict.h"

#include <gtest/gtest.h>

#include <csignal>

namespace Zelmar {
namespace Fuzz {
namespace {

// Sound and picture of the source and of the output.
TrialReport Converted(Content source, Content output)
{
    TrialReport report;
    report.stage = "done";
    report.probeStatus = "ready";
    report.converted = true;
    report.success = true;
    report.outputs = { "/w/output/output.mkv" };
    report.source = source;
    report.output = output;
    return report;
}

// The same, converted at the source's own picture rate.
TrialReport AtTheSourcesRate(Content source, Content output)
{
    TrialReport report = Converted(source, output);
    report.rateKept = true;
    return report;
}

TrialReport Refused()
{
    TrialReport report;
    report.stage = "done";
    report.probeStatus = "damaged";
    return report;
}

struct VerdictCase {
    const char* name;
    ProcessEnd end;
    std::string log;
    TrialReport report;
    std::vector<std::string> leftovers;
    std::vector<FindingKind> expected;
    bool picturesKept = false;
};

void PrintTo(const VerdictCase& c, std::ostream* out)
{
    *out << c.name;
}

class VerdictTest : public ::testing::TestWithParam<VerdictCase> { };

TEST_P(VerdictTest, NamesEveryFaultOnce)
{
    const VerdictCase& c = GetParam();
    std::vector<FindingKind> kinds;
    for (const Finding& finding : Judge(c.end, c.log, c.report, c.leftovers, c.picturesKept)) {
        kinds.push_back(finding.kind);
        EXPECT_FALSE(finding.detail.empty());
    }
    EXPECT_EQ(kinds, c.expected);
}

const std::string AsanLog = "==12==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n"
                            "READ of size 8 at 0x6020 thread T3\n";
const std::string UbsanLog = "Transcoder.cpp:10:5: runtime error: signed integer overflow\n";
const std::string LeakLog = "==9==ERROR: LeakSanitizer: detected memory leaks\n";

INSTANTIATE_TEST_SUITE_P(Trials, VerdictTest,
    ::testing::Values(
        VerdictCase { "ConvertedInFull", {}, "libav says: invalid data\n", Converted({ 25, 1.0 }, { 24, 0.96 }), {}, {} },
        VerdictCase { "RefusedCleanly", {}, "", Refused(), {}, {} },
        VerdictCase { "TooShortToJudge", {}, "", Converted({ 5, 0.2 }, { 1, 0.04 }), {}, {} },
        VerdictCase { "LosesPictures", {}, "", Converted({ 25, 1.0 }, { 10, 1.0 }), {}, { FindingKind::ShortOutput } },
        VerdictCase { "LosesSound", {}, "", Converted({ 25, 1.0 }, { 25, 0.4 }), {}, { FindingKind::ShortOutput } },
        VerdictCase { "SoundOnly", {}, "", Converted({ 0, 1.0 }, { 0, 1.0 }), {}, {} },
        // An output at a higher frame rate has more frames; only losses count.
        VerdictCase { "MoreFramesThanTheSource", {}, "", Converted({ 10, 0.0 }, { 25, 0.0 }), {}, {} },
        // Hours of silence or minutes of one repeated picture from seconds of source.
        VerdictCase { "PadsTheSound", {}, "", Converted({ 250, 10.0 }, { 250, 30180.0 }), {}, { FindingKind::LongOutput } },
        VerdictCase { "RepeatsPictures", {}, "", Converted({ 49, 10.8 }, { 5326, 10.8 }), {}, { FindingKind::LongOutput } },
        VerdictCase { "SuccessWithoutOutput", {}, "",
            [] {
                TrialReport report = Converted({ 25, 1.0 }, {});
                report.outputs.clear();
                return report;
            }(),
            {}, { FindingKind::MissingOutput } },
        VerdictCase { "KilledBySignal", { false, SIGSEGV, 0 }, "", Refused(), {}, { FindingKind::Crash } },
        VerdictCase { "AbortedBySanitizer", { false, 0, 1 }, AsanLog, Refused(), {}, { FindingKind::SanitizerReport } },
        VerdictCase { "UndefinedBehaviour", { false, 0, 1 }, UbsanLog, Refused(), {}, { FindingKind::SanitizerReport } },
        VerdictCase { "LeakAtExit", { false, 0, 23 }, LeakLog, Converted({ 25, 1.0 }, { 25, 1.0 }), {},
            { FindingKind::SanitizerReport } },
        VerdictCase { "ImpossibleAllocationRefused", {},
            "==7==WARNING: AddressSanitizer failed to allocate 0xfffffffffffffffd bytes\n", Refused(), {}, {} },
        VerdictCase { "NonZeroExit", { false, 0, 3 }, "", Refused(), {}, { FindingKind::Crash } },
        // A killed trial's files are not held against the product.
        VerdictCase { "Hung", { true, 0, 0 }, "", Refused(), { "temp/part.mkv" }, { FindingKind::Hang } },
        VerdictCase { "ExceptionEscaped", { false, 0, 4 }, "",
            [] {
                TrialReport report = Refused();
                report.exception = "std::out_of_range";
                return report;
            }(),
            {}, { FindingKind::UnexpectedException } },
        VerdictCase { "FilesLeftBehind", {}, "", Refused(), { "output/output.mkv", "temp/output.mkv.part" },
            { FindingKind::LeftoverFiles } },
        VerdictCase { "LeftoversAndShort", {}, "", Converted({ 50, 2.0 }, { 12, 0.5 }), { "tmp/x" },
            { FindingKind::LeftoverFiles, FindingKind::ShortOutput } },
        // Only the stated rate was rewritten: five times the pictures are repetition, however far
        // below the bound of a long output; the end rounded to the rate is not.
        VerdictCase { "RewrittenRateRepeatsPictures", {}, "", Converted({ 50, 2.0 }, { 246, 2.0 }), {},
            { FindingKind::RepeatedPictures }, true },
        VerdictCase { "RewrittenRateKeepsThePictures", {}, "", Converted({ 50, 2.0 }, { 51, 2.0 }), {}, {}, true },
        VerdictCase { "OtherDamageMayAddPictures", {}, "", Converted({ 50, 2.0 }, { 246, 2.0 }), {}, {}, false },
        // At the source's rate, any damage: the pictures that decode, each once, and a little for
        // a rate taken as an average; a picture held to fill time is a fault.
        VerdictCase { "PictureHeldToFillTime", {}, "", AtTheSourcesRate({ 62, 2.5 }, { 125, 2.5 }), {},
            { FindingKind::RepeatedPictures } },
        VerdictCase { "WithinTheBound", {}, "", AtTheSourcesRate({ 65, 2.6 }, { 83, 2.6 }), {}, {} },
        VerdictCase { "JustAboveTheBound", {}, "", AtTheSourcesRate({ 198, 8.0 }, { 243, 8.0 }), {},
            { FindingKind::RepeatedPictures } }),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// The trial rewrites its report at every stage; the harness must read the last one whole, also
// when a crash cut the file after some lines.
TEST(TrialReportTest, ReadsBackWhatWasWrittenAndSurvivesACutFile)
{
    TrialReport report = Converted({ 37, 1.5 }, { 31, 1.25 });
    report.outputs.push_back("/w/output/output (2).mkv");
    report.exception = "bad = value";
    report.rateKept = true;
    const TrialReport read = TrialReport::Parse(report.Serialise());
    EXPECT_EQ(read.stage, "done");
    EXPECT_EQ(read.probeStatus, "ready");
    EXPECT_TRUE(read.converted);
    EXPECT_TRUE(read.success);
    EXPECT_EQ(read.outputs, report.outputs);
    EXPECT_EQ(read.source.videoFrames, 37);
    EXPECT_DOUBLE_EQ(read.source.audioSeconds, 1.5);
    EXPECT_EQ(read.output.videoFrames, 31);
    EXPECT_DOUBLE_EQ(read.output.audioSeconds, 1.25);
    EXPECT_EQ(read.exception, "bad = value");
    EXPECT_TRUE(read.rateKept);

    const std::string text = report.Serialise();
    const TrialReport cut = TrialReport::Parse(text.substr(0, text.find("success=")));
    EXPECT_EQ(cut.stage, "done");
    EXPECT_FALSE(cut.success);
    EXPECT_TRUE(TrialReport::Parse("").stage.empty());
}

} // namespace
} // namespace Fuzz
} // namespace Zelmar
