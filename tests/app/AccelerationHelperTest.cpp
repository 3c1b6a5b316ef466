/*
 * Checks how the acceleration helper grades a codec implementation and what it answers when no
 * NVIDIA manager or core is there to ask. The table test builds an in-memory factory and two
 * policies, switches the listed codecs off, and hands all three to the Details functions, so its
 * results do not depend on the machine. The other tests call the helper with implementation names
 * alone or with null policies, and one of them skips itself when the NVIDIA manager is already
 * initialized.
 */
#include "Zelmar/App/AccelerationHelper/AccelerationHelper.h"

#include "base/RefCount/RefCountImpl.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/HardwareAccel/NvidiaManager.h"
#include "media/ProcessingPolicy/PolicyDefault.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

using namespace Zelmar;
using namespace Zelmar::App::AccelerationHelper;
using Proc::ImplNames;
using Strings = std::vector<std::string>;

namespace {

// A factory that knows one implementation, "hw", with the given codecs.
class FakeCodecFactory : public RefCountImpl<Proc::ICodecFactory> {
public:
    FakeCodecFactory(Strings encoders, Strings decoders)
        : m_encoders(std::move(encoders))
        , m_decoders(std::move(decoders))
    {
    }

    // The filter is ignored: "hw" is listed as soon as one decoder exists. An empty codec list
    // therefore makes the implementation absent, not merely empty.
    Strings GetDecoderImplementations(const ImplementationFilter&, const std::int64_t&) const override
    {
        return m_decoders.empty() ? Strings {} : Strings { "hw" };
    }
    Strings GetEncoderImplementations(const ImplementationFilter&, const std::int64_t&) const override
    {
        return m_encoders.empty() ? Strings {} : Strings { "hw" };
    }
    Strings GetDecoders(const std::string& implName, const std::int64_t&) const override
    {
        // Another name gets an empty list, which leaves the "unknown" lookup nothing to count.
        return implName == "hw" ? m_decoders : Strings {};
    }
    Strings GetEncoders(const std::string& implName, const std::int64_t&) const override
    {
        return implName == "hw" ? m_encoders : Strings {};
    }
    // These four answer with nothing, so a result seen by the tests can come only from the four
    // overrides above.
    Strings GetDecoderImplementations(const std::string&) const override { return {}; }
    Strings GetEncoderImplementations(const std::string&) const override { return {}; }
    Strings GetDecoderNames(const std::string&, const std::string&) const override { return {}; }
    Strings GetEncoderNames(const std::string&, const std::string&) const override { return {}; }

private:
    Strings m_encoders;
    Strings m_decoders;
};

// One table row. The disabled lists hold codec ids to switch off for "hw", separately for encoders
// and decoders.
struct StateCase {
    const char* name;
    Strings encoders;
    Strings decoders;
    Strings disabledEncoders;
    Strings disabledDecoders;
    // Expected grade over encoders and decoders together: 0 when none is left enabled or there are
    // none, 1 when some are, 2 when all are. With h264 and hevc encoders and an h264 decoder,
    // disabling h264 on both sides leaves one of three, hence 1.
    int state;
};

// googletest finds this by argument type and prints the case name instead of the object's raw
// bytes.
void PrintTo(const StateCase& value, std::ostream* out)
{
    *out << value.name;
}

class ImplementationStateTest : public ::testing::TestWithParam<StateCase> { };

} // namespace

TEST_P(ImplementationStateTest, CountsTheCodecsThePoliciesLeaveEnabled)
{
    const StateCase& params = GetParam();
    const boost::intrusive_ptr<Proc::ICodecFactory> factory = new FakeCodecFactory(params.encoders, params.decoders);
    const auto encoderPolicy = Proc::PolicyDefault::CreateEncoderPolicy();
    const auto decoderPolicy = Proc::PolicyDefault::CreateDecoderPolicy();
    // Only disabling is ever requested. A codec not mentioned counts as enabled, which is why
    // empty disabled lists expect 2.
    for (const std::string& codecId : params.disabledEncoders) {
        encoderPolicy->SetImplementationDisabled(codecId, "hw", true);
    }
    for (const std::string& codecId : params.disabledDecoders) {
        decoderPolicy->SetImplementationDisabled(codecId, "hw", true);
    }
    EXPECT_EQ(Details::GetImplementationState(*factory, "hw", *encoderPolicy, *decoderPolicy), params.state);
    EXPECT_EQ(
        Details::HasCodecsForImplementation(*factory, "hw"), !params.encoders.empty() || !params.decoders.empty());
    // Presence does not depend on the policies: in AllDisabled both checks expect true while the
    // state is 0.
    EXPECT_EQ(Details::HasImplementation(*factory, "hw"), !params.encoders.empty() || !params.decoders.empty());
    EXPECT_EQ(Details::GetImplementationState(*factory, "unknown", *encoderPolicy, *decoderPolicy), 0);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ImplementationStateTest,
    ::testing::Values(StateCase { "AllDisabled", { "h264", "hevc" }, { "h264" }, { "h264", "hevc" }, { "h264" }, 0 },
        StateCase { "OneOfSeveralEnabled", { "h264", "hevc" }, { "h264" }, { "h264" }, { "h264" }, 1 },
        StateCase { "NoneDisabled", { "h264", "hevc" }, { "h264" }, {}, {}, 2 },
        StateCase { "EncodersAloneAllEnabled", { "h264", "hevc" }, {}, {}, {}, 2 },
        StateCase { "EncodersAloneSomeEnabled", { "h264", "hevc" }, {}, { "hevc" }, {}, 1 },
        // A decoder flag does not touch the encoder of the same codec.
        StateCase { "DecoderPolicyOnlyForDecoders", { "h264" }, {}, {}, { "h264" }, 2 },
        StateCase { "NoCodecs", {}, {}, {}, {}, 0 }),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST(AccelerationHelperTest, DriverUpdatesAreOnlyAskedOfNvencAndAmf)
{
    EXPECT_FALSE(NeedToUpdateDriver(ImplNames::QSV));
    EXPECT_FALSE(NeedToUpdateDriver(ImplNames::NVDEC));
    EXPECT_FALSE(NeedToUpdateDriver("unknown"));
}

TEST(AccelerationHelperTest, UninitialisedNvidiaManagerIsLoggedAndAnswersFalse)
{
    // The manager is a process-wide singleton and this test cannot put it back to uninitialized,
    // so it is skipped where that has already happened.
    if (Proc::NvidiaManager::Instance().Initialized()) {
        GTEST_SKIP() << "an NVIDIA driver is loaded on this machine";
    }
    // Must exist before the calls below, whose log lines it counts.
    TestSupport::LogCapture capture;
    EXPECT_FALSE(SupportCanBeImproved(ImplNames::QSV));
    EXPECT_FALSE(SupportCanBeImproved(ImplNames::NVENC));
    EXPECT_FALSE(IsDisabledByDriver(ImplNames::NVENC));
    // Each of the three calls above logs once, the QSV one included. The driver update query that
    // follows also answers false but adds no line, so the count stays at 3.
    EXPECT_EQ(capture.Count(google::GLOG_ERROR, "NvidiaManager is not initialized."), 3);
    EXPECT_FALSE(NeedToUpdateDriver(ImplNames::NVENC));
    EXPECT_EQ(capture.Count(google::GLOG_ERROR, "NvidiaManager is not initialized."), 3);
}

TEST(AccelerationHelperTest, WithoutACoreNothingIsAvailable)
{
    EXPECT_FALSE(HasImplementation(ImplNames::FFMPEG));
    EXPECT_FALSE(HasCodecsForImplementation(ImplNames::NVENC));
    // Null policies are accepted here, and the state falls back to 0 as for an implementation with
    // no codecs.
    EXPECT_EQ(GetImplementationState(ImplNames::NVENC, nullptr, nullptr), 0);
}
