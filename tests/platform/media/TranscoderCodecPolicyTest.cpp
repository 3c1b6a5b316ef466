/*
 * Checks which H.264 codec a conversion ends up with when implementations are disabled,
 * black-listed or wrongly reported as available. Each test initialises the process-wide
 * CoreManager, converts one MP4 clip through Convert, then reads the item's error and probes the
 * output. What the core is told by options or by the hardware probe must be set before
 * InitializeCore, whereas its policies are changed after it. TearDown uninitialises the core so
 * that the next test starts afresh.
 */
#include "TranscoderTestSupport.h"

#include "media/FormatConfig/ImplNames.h"
#include "media/HardwareAccel/HardwareEncoderProbe.h"
#include "media/ProcessingCore/CoreManager.h"
#include "media/ProcessingSetup/CoreManagerOptions.h"
#include "media/ProcessingSetup/ModuleOptions.h"
#include "support/LogCapture.h"
#include "support/MediaFixture.h"
#include "support/MediaProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace Zelmar;
using namespace Zelmar::Test;
using Proc::ImplNames;

namespace {

// Converts a clip to H.264 with the process's core initialised; each test leaves the core as it
// found it, uninitialised.
class TranscoderCodecPolicyTest : public ::testing::Test {
protected:
    void TearDown() override { Core::CoreManager::Instance().Uninitialize(); }

    // Returns only once the core reports itself initialised, so callers can go straight on to its
    // policies and codec factory. Initialize takes the hardware flag in the opposite sense, hence
    // the negation.
    static void InitializeCore(bool probeHardware, const Core::ModuleOptions& options = {})
    {
        Core::CoreManager& core = Core::CoreManager::Instance();
        core.Initialize({}, options, nullptr, !probeHardware);
        core.WaitUntilInitialized();
    }

    Transcoder::TranscondingResult Convert(const DataItemPtr& item)
    {
        Transcoder transcoder;
        transcoder.SetTemporaryDir(ioPath(work.filePath("temp").toStdString()));
        // Attached before Start, so that a run which ends quickly is still recorded.
        TranscoderRecorder recorder(transcoder);
        EXPECT_TRUE(transcoder.ReadyToStart());
        transcoder.Start({ item });
        EXPECT_TRUE(recorder.WaitForResults(1));
        const auto results = recorder.Results();
        // After a timeout there is nothing to take front() of; a default result is returned, and
        // the expectation above has already marked the test as failed.
        return results.empty() ? Transcoder::TranscondingResult {} : results.front();
    }

    // Gives null when the catalogue lacks the preset, which is why the tests assert the item
    // before converting it.
    DataItemPtr H264Item()
    {
        const Conf::IPresetPtr preset = CataloguePreset("mp4_h264_same");
        return preset ? MakeItem(fixture.Path(Clip::Mp4H264Aac), preset, Target()) : nullptr;
    }

    std::string Target() const { return folder.filePath("out.mp4").toStdString(); }

    MediaFixture fixture;
    QTemporaryDir folder;
    // Conversions keep their parts here, beside the outputs' folder and never inside it.
    QTemporaryDir work;
};

struct DisabledCase {
    const char* name;
    bool decoder; // else the encoder policy
    // The error code the item must end with.
    int code;
};

void PrintTo(const DisabledCase& value, std::ostream* out)
{
    *out << value.name;
}

class DisabledSoftwareTest : public TranscoderCodecPolicyTest, public ::testing::WithParamInterface<DisabledCase> { };

struct BlackListCase {
    const char* name;
    const char* brokenCodecs; // as the settings keep them
    int code; // 0: converts
};

void PrintTo(const BlackListCase& value, std::ostream* out)
{
    *out << value.name;
}

class BlackListedCodecTest : public TranscoderCodecPolicyTest, public ::testing::WithParamInterface<BlackListCase> { };

} // namespace

// Disabling the FFMPEG implementation for "h264" in one policy leaves that side of the conversion
// without a codec. The error must name "h264" in both cases, so the code alone tells decoder from
// encoder.
TEST_P(DisabledSoftwareTest, TheItemFailsWithTheCodeAndLeavesNoFile)
{
    const DisabledCase& c = GetParam();
    InitializeCore(false);
    Core::CoreManager& core = Core::CoreManager::Instance();
    (c.decoder ? core.GetDecoderPolicy() : core.GetEncoderPolicy())
        ->SetImplementationDisabled("h264", ImplNames::FFMPEG, true);
    const DataItemPtr item = H264Item();
    ASSERT_TRUE(item);

    const Transcoder::TranscondingResult result = Convert(item);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), c.code);
    EXPECT_EQ(item->GetProcessingError().GetCodecID(), "h264");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Target())));
    EXPECT_TRUE(QDir(work.filePath("temp")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Policies, DisabledSoftwareTest,
    ::testing::Values(DisabledCase { "Encoder", false, Proc::ALL_ENCODERS_DISABLED },
        DisabledCase { "Decoder", true, Proc::ALL_DECODERS_DISABLED }),
    [](const ::testing::TestParamInfo<DisabledCase>& info) { return std::string(info.param.name); });

TEST_P(BlackListedCodecTest, ABlackListedEncoderIsNeverUsed)
{
    const BlackListCase& c = GetParam();
    Core::ModuleOptions options;
    // Splits the settings' text into option and value pairs and stores them under the codec
    // factory's module. This has to precede InitializeCore, which is where the options are handed
    // over.
    for (const auto& [option, values] : Proc::BlackListCodecsToModuleOptions(c.brokenCodecs)) {
        Proc::SetModuleOption(options, Proc::CoreManagerOptions::MODULE_CODEC_FACTORY, option, values);
    }
    InitializeCore(false, options);
    const DataItemPtr item = H264Item();
    ASSERT_TRUE(item);

    TestSupport::LogCapture log;
    const Transcoder::TranscondingResult result = Convert(item);
    EXPECT_EQ(item->GetProcessingError().GetErrorCode(), c.code) << item->GetProcessingError().GetErrorDescription();
    // A code of 0 doubles as "no error", so one field settles both the expected code and whether
    // the run succeeds.
    EXPECT_EQ(result.success, c.code == 0);
    if (c.code == 0) {
        // Another encoder of H.264 stands in for the broken one.
        const ProbedFile out = MediaProbe::Probe(Target());
        ASSERT_TRUE(out.opened) << out.error;
        ASSERT_FALSE(out.streams.empty());
        EXPECT_EQ(out.streams.front().codec, "h264");
    } else {
        EXPECT_EQ(item->GetProcessingError().GetCodecID(), "h264");
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Target())));
    }
}

// With only libx264 listed, libx264rgb can still encode H.264 and the item converts; with both
// listed none is left and the item fails.
INSTANTIATE_TEST_SUITE_P(BrokenCodecs, BlackListedCodecTest,
    ::testing::Values(BlackListCase { "OneOfTwoEncoders", "libx264", 0 },
        BlackListCase { "EveryEncoder", "libx264, libx264rgb", Proc::ENCODER_NOT_EXISTS }),
    [](const ::testing::TestParamInfo<BlackListCase>& info) { return std::string(info.param.name); });

TEST_F(TranscoderCodecPolicyTest, AHardwareEncoderThatDoesNotOpenFallsBackToSoftware)
{
    if (!avcodec_find_encoder_by_name("h264_nvenc")) {
        GTEST_SKIP() << "this libavcodec has no h264_nvenc";
    }
    Proc::HardwareEncoderProbe& probe = Proc::HardwareEncoderProbe::Instance();
    // On a machine where NVENC opens there would be no fallback to observe. Past this point the
    // probe's true answer is known to be false.
    if (probe.IsAvailable("h264_nvenc")) {
        GTEST_SKIP() << "NVENC really works here, so it would not fall back";
    }
    // The probe result says NVENC works; opening it says otherwise.
    probe.SetAvailable("h264_nvenc", true);
    // Initialised after the probe result is forced, so that the codec factory lists NVENC. The
    // assertion below confirms this; otherwise the conversion could use software from the start
    // and never reach the fallback.
    InitializeCore(true);
    const auto implementations = Core::CoreManager::Instance().GetCodecFactory()->GetEncoderImplementations("h264");
    ASSERT_NE(std::find(implementations.begin(), implementations.end(), ImplNames::NVENC), implementations.end());
    const DataItemPtr item = H264Item();
    ASSERT_TRUE(item);

    // Must exist before the conversion so that the fallback warning is captured.
    TestSupport::LogCapture log;
    const Transcoder::TranscondingResult result = Convert(item);
    // The probe is shared by the whole process, so the forced answer is taken back right after the
    // conversion, before any check of its outcome.
    probe.SetAvailable("h264_nvenc", false);
    EXPECT_TRUE(result.success) << item->GetProcessingError().GetErrorDescription();
    // Exactly one: the fallback has to be reported, and not again for each frame or attempt.
    EXPECT_EQ(log.Count(google::GLOG_WARNING, "h264_nvenc does not open; falling back to libx264"), 1);
    const ProbedFile out = MediaProbe::Probe(Target());
    ASSERT_TRUE(out.opened) << out.error;
    ASSERT_FALSE(out.streams.empty());
    EXPECT_EQ(out.streams.front().codec, "h264");
    // The source lasts 1 second, so the change of encoder may not cost more than 0.07 s, which is
    // less than two frames at 25 a second.
    EXPECT_NEAR(out.streams.front().seconds, 1.0, 0.07);
}
