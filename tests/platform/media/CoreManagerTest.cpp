/*
 * Drives the process-wide CoreManager through its life cycle and checks what its codec factory
 * offers in between. Because the manager is a singleton, the tests share its state, and the
 * fixture uninitialises it after each one. A test starts the core, waits for it, takes the factory
 * and queries it; the option tests fill in ModuleOptions first, since they are handed over at
 * initialisation. The last test follows libav's log messages into glog and checks that this ends
 * with the core.
 */
#include "media/ProcessingCore/CoreManager.h"
#include "base/Exception/Exception.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingSetup/CoreManagerOptions.h"
#include "support/LogCapture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <atomic>

using namespace Zelmar;

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Each test starts and leaves the process's core uninitialised.
class CoreManagerTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so one broken test does not pass a live core to the next.
    // It also follows tests that never initialised the core or have already shut it down, so
    // Uninitialize has to accept both.
    void TearDown() override { Core::CoreManager::Instance().Uninitialize(); }

    static void InitializeAndWait(const Core::ModuleOptions& options = {})
    {
        Core::CoreManager& core = Core::CoreManager::Instance();
        // Initialize may return before the core is ready, so the wait must follow it, and in this
        // order: waiting first throws.
        core.Initialize({}, options, nullptr, true);
        core.WaitUntilInitialized();
    }
};

} // namespace

TEST_F(CoreManagerTest, InitialisesWaitsAndUninitialisesTwice)
{
    Core::CoreManager& core = Core::CoreManager::Instance();
    // The second round shows that a core that was shut down can be started again and offers the
    // same things.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Atomic, so the callback may run on another thread than the one reading the count. It
        // refers to this local, and the check after the wait expects it to have run exactly once
        // by then.
        std::atomic<int> doneCalls { 0 };
        core.Initialize([&] { ++doneCalls; }, {}, new Tracking::CoreTracker(nullptr), true);
        core.WaitUntilInitialized();
        EXPECT_TRUE(core.IsInitialized());
        EXPECT_EQ(doneCalls.load(), 1);
        const auto factory = core.GetCodecFactory();
        ASSERT_TRUE(factory);
        EXPECT_TRUE(Contains(factory->GetDecoderImplementations("h264"), Proc::ImplNames::FFMPEG));
        EXPECT_TRUE(Contains(factory->GetEncoderImplementations("flac"), Proc::ImplNames::FFMPEG));
        EXPECT_TRUE(
            core.GetEncoderPolicy() && core.GetDecoderPolicy() && core.GetMuxerPolicy() && core.GetParserPolicy());

        core.Uninitialize();
        // The core itself is asked again here, because the factory variable above was filled
        // before the shutdown.
        EXPECT_FALSE(core.IsInitialized());
        EXPECT_FALSE(core.GetCodecFactory());
        EXPECT_FALSE(core.GetEncoderPolicy());
    }
}

TEST_F(CoreManagerTest, WaitingWithoutInitialisingThrows)
{
    // With nothing to wait for, the call must fail at once instead of blocking for good.
    EXPECT_THROW(Core::CoreManager::Instance().WaitUntilInitialized(), Exception);
}

TEST_F(CoreManagerTest, SecondInitialiseKeepsTheCoreAndStillReportsDone)
{
    InitializeAndWait();
    Core::CoreManager& core = Core::CoreManager::Instance();
    const auto factory = core.GetCodecFactory();
    // A plain bool is enough, and there is no wait before it is read: with the core already up,
    // the callback has to run before Initialize returns.
    bool done = false;
    core.Initialize([&] { done = true; }, {}, nullptr, true);
    EXPECT_TRUE(done);
    // An equal factory shows that the second call did not build a new one, so users of the first
    // keep the current one.
    EXPECT_EQ(core.GetCodecFactory(), factory);
}

TEST_F(CoreManagerTest, SkippedProbeOffersNoHardware)
{
    InitializeAndWait();
    const auto factory = Core::CoreManager::Instance().GetCodecFactory();
    for (const std::string& implName : factory->GetEncoderImplementations({ Proc::ICodecFactory::VIDEO, true }, 0)) {
        EXPECT_EQ(implName, Proc::ImplNames::FFMPEG);
    }
}

namespace {

// The two flags say whether at least one implementation of codecId should remain in each
// direction. The codec asked about need not be on the black list.
struct CoreBlackListCase {
    std::vector<std::string> blackList;
    std::string codecId;
    bool decoderLeft;
    bool encoderLeft;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const CoreBlackListCase& value, std::ostream* out)
{
    *out << value.codecId << " with " << value.blackList.size() << " black-listed";
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class CoreBlackListTest : public CoreManagerTest, public ::testing::WithParamInterface<CoreBlackListCase> { };

} // namespace

TEST_P(CoreBlackListTest, BlackListedCodecsAreNotOffered)
{
    Core::ModuleOptions options;
    Proc::SetModuleOption(options, Proc::CoreManagerOptions::MODULE_CODEC_FACTORY,
        Proc::CoreManagerOptions::OPT_BLACK_LISTED_CODECS, GetParam().blackList);
    InitializeAndWait(options);
    const auto factory = Core::CoreManager::Instance().GetCodecFactory();
    EXPECT_EQ(!factory->GetDecoderImplementations(GetParam().codecId).empty(), GetParam().decoderLeft);
    EXPECT_EQ(!factory->GetEncoderImplementations(GetParam().codecId).empty(), GetParam().encoderLeft);
    // Listing the encoders of one implementation is another way to the same answer, and it must
    // respect the black list too.
    EXPECT_EQ(Contains(factory->GetEncoders(Proc::ImplNames::FFMPEG, 0), GetParam().codecId), GetParam().encoderLeft);
}

// For example, black-listing flac leaves alac with both a decoder and an encoder, while pcm_s16le
// goes although it shares its list with flac. A name no codec has must not disturb the others.
INSTANTIATE_TEST_SUITE_P(Cases, CoreBlackListTest,
    ::testing::Values(CoreBlackListCase { { "flac" }, "flac", false, false }, // one name, both directions
        CoreBlackListCase { { "flac" }, "alac", true, true }, // others stay
        CoreBlackListCase { { "pcm_s16le", "flac" }, "pcm_s16le", false, false },
        CoreBlackListCase { { "", "no_such_codec" }, "flac", true, true }));

TEST_F(CoreManagerTest, DisabledModuleTakesItsCodecsAway)
{
    Core::ModuleOptions options;
    Proc::SetModuleOption(options, Proc::CoreManagerOptions::MODULE_PLUGIN_LOADER,
        Proc::CoreManagerOptions::OPT_DISABLED_PLUGINS, { "", Proc::ImplNames::FFMPEG, "EffectsOpenVINO" });
    InitializeAndWait(options);
    const auto factory = Core::CoreManager::Instance().GetCodecFactory();
    // Decoders are looked up by codec and encoders by implementation, so both kinds of query are
    // seen to come back empty.
    EXPECT_TRUE(factory->GetDecoderImplementations("h264").empty());
    EXPECT_TRUE(factory->GetEncoders(Proc::ImplNames::FFMPEG, 0).empty());
}

TEST_F(CoreManagerTest, LibavMessagesGoToGlogWhileInitialised)
{
    // The level is global to the process, so it is saved here and put back before the checks. INFO
    // lets the error and the warning through and holds back the debug message.
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_INFO);
    TestSupport::LogCapture capture;
    InitializeAndWait();
    av_log(nullptr, AV_LOG_ERROR, "core test error %d\n", 7);
    // libav prints one line in pieces: they arrive as one message.
    av_log(nullptr, AV_LOG_WARNING, "core test ");
    av_log(nullptr, AV_LOG_WARNING, "warning\n");
    av_log(nullptr, AV_LOG_DEBUG, "core test debug\n");
    Core::CoreManager::Instance().Uninitialize();
    // After the shutdown, QUIET keeps libav's default callback from printing the next message to
    // stderr.
    av_log_set_level(AV_LOG_QUIET);
    av_log(nullptr, AV_LOG_ERROR, "core test after\n");
    av_log_set_level(level);

    EXPECT_EQ(capture.Count(google::GLOG_ERROR, "libav: core test error 7"), 1);
    EXPECT_EQ(capture.Count(google::GLOG_WARNING, "libav: core test warning"), 1);
    EXPECT_EQ(capture.Count(google::GLOG_INFO, "core test debug"), 0);
    EXPECT_EQ(capture.Count(google::GLOG_ERROR, "core test after"), 0);
}
