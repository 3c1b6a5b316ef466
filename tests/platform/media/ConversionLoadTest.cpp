/*
 * Checks the estimate of how many cores a conversion keeps busy and the decisions built on it: how
 * many threads an encoder gets and whether another item may start beside the running ones. JobOf
 * turns a table row into a job, which CoresFor weighs together with the source's size, the
 * machine's cores and the clip's length. Such a share is what Admits, EncoderThreadsFor and
 * BatchThreadsFor take. The core count is an argument, so apart from the MachineCores test the
 * results do not depend on the machine.
 */
#include "media/OstrelCore/Transcoder/ConversionLoad.h"
#include "media/Engine/NeuralResizer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Declared at global scope on purpose: inside a namespace this would declare a different function,
// and linking would fail.
void InitializeOstrelResources();

using namespace Zelmar;
using OstrelCore::ConversionLoad;

namespace {

std::shared_ptr<Proc::NeuralResizer> ShippedResizer()
{
    // The model is read from a ":/" resource path, so the resources are set up before the file is
    // opened.
    InitializeOstrelResources();
    QFile file(QStringLiteral(":/AI/Upscaling/ecbsr_x2.onnx"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the x2 model is not among the resources";
    const QByteArray bytes = file.readAll();
    return std::make_shared<Proc::NeuralResizer>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// What sets a case's job apart from a plain conversion of one file; a case has one of these at
// most.
enum class Extra { None, Join, FirstPass, NeuralResizer, NoVideoSource, SingleFrame, DiscTitle };

// The length comes last and has a default, so rows where it plays no part leave it out. It is in
// microseconds: 2000000 is two seconds.
struct LoadCase {
    const char* name;
    std::string encoder;
    int sourceWidth, sourceHeight;
    int outputWidth, outputHeight; // 0 = as the source
    Extra extra;
    int cores;
    int expected;
    int64_t lengthUs = 0; // 0 = not known
};

// googletest prints a failing case through this operator, so its name appears instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const LoadCase& c)
{
    return out << c.name;
}

Proc::TranscodeJob JobOf(const LoadCase& c)
{
    Proc::TranscodeJob job;
    Proc::JobInput input;
    // A stream index of -1 means the input has no video; its audio stream stays.
    input.videoStream = c.extra == Extra::NoVideoSource ? -1 : 0;
    input.audioStreams = { 1 };
    if (c.extra == Extra::DiscTitle) {
        // An empty source is enough here, because the job is only weighed and never run.
        input.openBytes = [] { return std::unique_ptr<Proc::ByteSource>(); };
        input.demuxer = "mpeg";
    }
    job.inputs = { input };
    // A second input, equal to the first, is what makes the job a join.
    if (c.extra == Extra::Join) {
        job.inputs.push_back(input);
    }
    job.video.encoder = c.encoder;
    job.video.width = c.outputWidth;
    job.video.height = c.outputHeight;
    job.audio.encoder = "aac";
    job.singleFrame = c.extra == Extra::SingleFrame;
    if (c.extra == Extra::FirstPass) {
        Proc::FilterStep step;
        step.name = "vidstabtransform";
        step.analysis = std::make_shared<Proc::AnalysisPass>();
        job.videoFilters.push_back(step);
    }
    if (c.extra == Extra::NeuralResizer) {
        Proc::FilterStep step;
        step.name = "neural";
        step.neuralResizer = ShippedResizer();
        job.videoFilters.push_back(step);
    }
    return job;
}

class ConversionLoadTest : public ::testing::TestWithParam<LoadCase> { };

TEST_P(ConversionLoadTest, CoresTheJobKeepsBusy)
{
    const LoadCase& c = GetParam();
    // Both sizes count: 640x360 scaled up to 1920x1080 takes all 16 cores, as does 1920x1080
    // scaled down to 640x360, while 640x360 kept as it is takes 2, about a ninth of 16. A size of
    // 0 by 0 with a video encoder is unknown and gets the whole machine, and a core count of 0 is
    // treated as 1.
    EXPECT_EQ(ConversionLoad::CoresFor(JobOf(c), c.sourceWidth, c.sourceHeight, c.cores, c.lengthUs), c.expected);
}

// 640x360 is a ninth of a 1080p frame.
INSTANTIATE_TEST_SUITE_P(Jobs, ConversionLoadTest,
    ::testing::Values(LoadCase { "FullHdH264RunsAlone", "libx264", 1920, 1080, 0, 0, Extra::None, 16, 16 },
        LoadCase { "UltraHdHevcRunsAlone", "libx265", 3840, 2160, 0, 0, Extra::None, 16, 16 },
        LoadCase { "ScaledUpToFullHdRunsAlone", "libx264", 640, 360, 1920, 1080, Extra::None, 16, 16 },
        LoadCase { "LargeSourceScaledDownRunsAlone", "libx264", 1920, 1080, 640, 360, Extra::None, 16, 16 },
        LoadCase { "SmallH264TakesItsShare", "libx264", 640, 360, 0, 0, Extra::None, 16, 2 },
        LoadCase { "SmallHevcTakesTwiceTheShare", "libx265", 640, 360, 0, 0, Extra::None, 16, 4 },
        LoadCase { "HdH264TakesHalf", "libx264", 1280, 720, 0, 0, Extra::None, 16, 8 },
        LoadCase { "FullHdMpeg4SharesTheMachine", "mpeg4", 1920, 1080, 0, 0, Extra::None, 16, 8 },
        LoadCase { "TinyFrameTakesOneCore", "libx264", 160, 120, 0, 0, Extra::None, 16, 1 },
        LoadCase { "AudioOnlyTakesOneCore", "", 0, 0, 0, 0, Extra::NoVideoSource, 16, 1 },
        LoadCase { "NoVideoEncoderTakesOneCore", "", 1920, 1080, 0, 0, Extra::None, 16, 1 },
        LoadCase { "StreamCopyTakesOneCore", "copy", 3840, 2160, 0, 0, Extra::None, 16, 1 },
        LoadCase { "StillImageTakesOneCore", "png", 3840, 2160, 0, 0, Extra::SingleFrame, 16, 1 },
        LoadCase { "JoinRunsAlone", "libx264", 320, 240, 0, 0, Extra::Join, 16, 16 },
        LoadCase { "FirstPassRunsAlone", "libx264", 320, 240, 0, 0, Extra::FirstPass, 16, 16 },
        LoadCase { "NeuralResizerRunsAlone", "libx264", 320, 240, 0, 0, Extra::NeuralResizer, 16, 16 },
        LoadCase { "DiscTitleRunsAlone", "libx264", 720, 576, 0, 0, Extra::DiscTitle, 16, 16 },
        LoadCase { "UnknownSizeRunsAlone", "libx264", 0, 0, 0, 0, Extra::None, 16, 16 },
        LoadCase { "OneCoreMachine", "libx264", 640, 360, 0, 0, Extra::None, 1, 1 },
        // A clip of a few seconds cannot keep an encoder's share of the machine busy; a large frame
        // still takes enough that the items in flight leave memory to spare.
        LoadCase { "Short480pClipTakesACorePerSecond", "libx264", 854, 480, 0, 0, Extra::None, 16, 2, 2000000 },
        LoadCase { "ShortClipScaledUpTakesAQuarter", "libx264", 640, 360, 1280, 720, Extra::None, 16, 4, 2000000 },
        LoadCase { "ShortHevcClipTakesAQuarter", "libx265", 1280, 720, 0, 0, Extra::None, 16, 4, 2500000 },
        LoadCase { "LongClipScaledUpTakesItsShare", "libx264", 640, 360, 1280, 720, Extra::None, 16, 8, 600000000 },
        LoadCase { "ShortSmallClipKeepsItsShare", "libx264", 640, 360, 0, 0, Extra::None, 16, 2, 2000000 },
        LoadCase { "ShortFullHdClipStillRunsAlone", "libx264", 1920, 1080, 0, 0, Extra::None, 16, 16, 2000000 },
        LoadCase { "ShortJoinStillRunsAlone", "libx264", 320, 240, 0, 0, Extra::Join, 16, 16, 1000000 },
        LoadCase { "NoCoresCountAsOne", "libx264", 1920, 1080, 0, 0, Extra::None, 0, 1 }),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(ConversionLoadThreadsTest, AJobAloneKeepsTheEncodersChoiceAndASharedOneAtLeastItsShare)
{
    // 0 leaves the number of threads to the encoder. That is the answer for a job holding all the
    // cores, a machine with a single core included.
    EXPECT_EQ(ConversionLoad::EncoderThreadsFor(16, 16), 0);
    EXPECT_EQ(ConversionLoad::EncoderThreadsFor(1, 1), 0);
    // Every share short of the whole machine gets an explicit number: at least two threads, even
    // for a share of 1, and no more than the 16 cores.
    for (int share = 1; share < 16; ++share) {
        EXPECT_GE(ConversionLoad::EncoderThreadsFor(share, 16), std::max(2, share)) << share;
        EXPECT_LE(ConversionLoad::EncoderThreadsFor(share, 16), 16) << share;
    }
}

TEST(ConversionLoadThreadsTest, TheMostItemsInFlightKeepEveryCoreBusyHoweverSmall)
{
    for (int cores = 1; cores <= 32; ++cores) {
        // A share of one core is the smallest there is, so this is where filling the machine needs
        // the most items at once.
        const int threads = ConversionLoad::BatchThreadsFor(1, cores);
        if (threads == 0) {
            continue;
        }
        // Each takes a thread more than its share, for an encoder waiting on its look-ahead.
        EXPECT_GE(ConversionLoad::MaximumInFlight * (threads - 1), cores) << cores << " cores";
        EXPECT_LE(threads, cores + 1) << cores << " cores";
    }
    EXPECT_EQ(ConversionLoad::BatchThreadsFor(16, 16), 0);
    // With a share of 6 out of 16, a few items fill the machine by themselves, so the limit on
    // items in flight adds no threads.
    EXPECT_EQ(ConversionLoad::BatchThreadsFor(6, 16), ConversionLoad::EncoderThreadsFor(6, 16));
}

// busyCores is what the running items take together, and coresForJob is the share of the item
// waiting to start.
struct AdmitCase {
    const char* name;
    int busyCores;
    int coresForJob;
    int cores;
    bool admitted;
};

std::ostream& operator<<(std::ostream& out, const AdmitCase& c)
{
    return out << c.name;
}

class ConversionLoadAdmitTest : public ::testing::TestWithParam<AdmitCase> { };

TEST_P(ConversionLoadAdmitTest, NextItemBeginsWhileACoreIsIdle)
{
    const AdmitCase& c = GetParam();
    EXPECT_EQ(ConversionLoad::Admits(c.busyCores, c.coresForJob, c.cores), c.admitted);
}

// An item may go one core over, but only if a core is idle: on seven cores 6 + 2 = 8 is admitted,
// 6 + 3 = 9 is not, and 7 + 1 = 8 is refused because nothing is idle. An item that needs the whole
// machine waits until it is empty: 1 + 16 = 17 is also just one over 16, yet it is refused.
INSTANTIATE_TEST_SUITE_P(Batches, ConversionLoadAdmitTest,
    ::testing::Values(AdmitCase { "EmptyMachineTakesAnything", 0, 16, 16, true },
        AdmitCase { "FitsItsShare", 4, 4, 16, true },
        // Three two-core items on seven cores leave one idle: a fourth begins.
        AdmitCase { "RoundedShareLeavesNoCoreIdle", 6, 2, 7, true },
        AdmitCase { "NeverTwoCoresOver", 6, 3, 7, false },
        AdmitCase { "EveryCoreBusy", 7, 1, 7, false },
        AdmitCase { "MachineFillingItemRunsAlone", 1, 16, 16, false },
        AdmitCase { "NothingBesideAMachineFillingItem", 16, 1, 16, false }),
    [](const ::testing::TestParamInfo<AdmitCase>& info) { return std::string(info.param.name); });

TEST(ConversionLoadThreadsTest, MachineHasAtLeastOneCore)
{
    // This reads the real machine, so a lower bound is all that can be expected everywhere.
    EXPECT_GE(ConversionLoad::MachineCores(), 1);
}

} // namespace
