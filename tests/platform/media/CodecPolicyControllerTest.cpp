/*
 * Checks that codec policies survive being stored as text in the settings and read back, and that
 * bad or absent text changes nothing. Encoder and decoder policies are kept under separate
 * prefixes of one settings manager held in memory. Loading alters the policy it is given instead
 * of making a new one, so what that policy held before still counts where the text is silent.
 */
#include "media/CodecPolicy/CodecPolicyController.h"
#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingPolicy/PolicyDefault.h"
#include "support/InMemorySettingsManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Zelmar;
using App::CodecPolicyController;
using Proc::ImplNames;

namespace {

class CodecPolicyControllerTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so nothing stored by one test is seen by
    // another.
    std::shared_ptr<InMemorySettingsManager> settings
        = std::make_shared<InMemorySettingsManager>();
};

} // namespace

TEST_F(CodecPolicyControllerTest, PoliciesRoundTripThroughTheSettings)
{
    const auto encoder = Proc::PolicyDefault::CreateEncoderPolicy();
    encoder->SetImplementationDisabled("hevc", ImplNames::NVENC, true);
    // A pair set to enabled goes along with the disabled ones, so both values of the flag pass
    // through the text.
    encoder->SetImplementationDisabled("h264", ImplNames::QSV, false);
    const auto decoder = Proc::PolicyDefault::CreateDecoderPolicy();
    decoder->SetImplementationDisabled("h264", ImplNames::NVDEC, true);
    CodecPolicyController::SaveToSettings(encoder, CodecPolicyController::PREFIX_ENCODER, settings);
    CodecPolicyController::SaveToSettings(decoder, CodecPolicyController::PREFIX_DECODER, settings);

    // Fresh policies, so the states compared below have to come from the settings and not from the
    // objects that were saved.
    const auto loadedEncoder = Proc::PolicyDefault::CreateEncoderPolicy();
    const auto loadedDecoder = Proc::PolicyDefault::CreateDecoderPolicy();
    CodecPolicyController::LoadFromSettings(loadedEncoder, CodecPolicyController::PREFIX_ENCODER, settings);
    CodecPolicyController::LoadFromSettings(loadedDecoder, CodecPolicyController::PREFIX_DECODER, settings);
    EXPECT_EQ(loadedEncoder->GetImplementationStates(), encoder->GetImplementationStates());
    EXPECT_EQ(loadedDecoder->GetImplementationStates(), decoder->GetImplementationStates());
    // The two prefixes do not mix.
    EXPECT_FALSE(loadedEncoder->IsImplementationDisabled("h264", ImplNames::NVDEC));
}

TEST_F(CodecPolicyControllerTest, StoredEntriesOverrideOnlyTheirPairs)
{
    const auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    policy->SetImplementationDisabled("hevc", ImplNames::NVENC, true);
    policy->SetImplementationDisabled("h264", ImplNames::NVENC, true);
    // The text names only the HEVC pair, with 0 for enabled. It turns that pair back on, while the
    // H.264 pair, disabled by hand above, stays as it was.
    settings->SetString(CodecPolicyController::PREFIX_ENCODER, "hevc:" + ImplNames::NVENC + "=0");
    CodecPolicyController::LoadFromSettings(policy, CodecPolicyController::PREFIX_ENCODER, settings);
    EXPECT_FALSE(policy->IsImplementationDisabled("hevc", ImplNames::NVENC));
    EXPECT_TRUE(policy->IsImplementationDisabled("h264", ImplNames::NVENC));
}

TEST_F(CodecPolicyControllerTest, UnreadableEntriesAreSkipped)
{
    // An entry reads codec:implementation=flag, and semicolons separate entries. Skipped here are
    // one with no separators, an empty codec, an empty implementation, a flag that is not a digit,
    // a colon too many and the empty entries; vorbis:ffmpeg=1 comes after them and must still be
    // read.
    settings->SetString(
        CodecPolicyController::PREFIX_DECODER, ";garbage;:ffmpeg=1;flac:=1;flac:ffmpeg=yes;a:b:c=1;vorbis:ffmpeg=1;;");
    const auto policy = Proc::PolicyDefault::CreateDecoderPolicy();
    CodecPolicyController::LoadFromSettings(policy, CodecPolicyController::PREFIX_DECODER, settings);
    const auto states = policy->GetImplementationStates();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states.at({ "vorbis", "ffmpeg" }));
}

TEST_F(CodecPolicyControllerTest, NothingStoredChangesNothing)
{
    const auto policy = Proc::PolicyDefault::CreateDecoderPolicy();
    CodecPolicyController::LoadFromSettings(policy, CodecPolicyController::PREFIX_DECODER, settings);
    // A default decoder policy states no pairs, so an empty map shows that loading added none.
    EXPECT_TRUE(policy->GetImplementationStates().empty());
}

TEST_F(CodecPolicyControllerTest, MissingPolicyOrSettingsIsALogicError)
{
    const auto policy = Proc::PolicyDefault::CreateDecoderPolicy();
    // A null argument is a caller's mistake and throws, unlike unreadable text, which is passed
    // over quietly.
    EXPECT_THROW(CodecPolicyController::LoadFromSettings(nullptr, CodecPolicyController::PREFIX_DECODER, settings),
        std::logic_error);
    EXPECT_THROW(CodecPolicyController::SaveToSettings(policy, CodecPolicyController::PREFIX_DECODER, nullptr),
        std::logic_error);
}
