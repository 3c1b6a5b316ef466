/*
 * Tests the policies that say whether an implementation may be used for a codec. Two settings
 * decide together: a flag for each pair of codec and implementation, and an optional list for a
 * codec that shuts out whatever it does not name. Each test creates its own policy, so settings do
 * not pass between tests.
 */
#include "media/FormatConfig/ImplNames.h"
#include "media/ProcessingPolicy/PolicyDefault.h"

#include <gtest/gtest.h>

using namespace Zelmar;
using Proc::ImplNames;

TEST(PolicyTest, DefaultPoliciesDisableNothingAndAreDistinctObjects)
{
    const auto encoder = Proc::PolicyDefault::CreateEncoderPolicy();
    const auto decoder = Proc::PolicyDefault::CreateDecoderPolicy();
    ASSERT_TRUE(
        encoder && decoder && Proc::PolicyDefault::CreateMuxerPolicy() && Proc::PolicyDefault::CreateParserPolicy());
    // The first policy is still held here, so its address cannot be reused and a match would mean
    // a shared object.
    EXPECT_NE(encoder, Proc::PolicyDefault::CreateEncoderPolicy());
    EXPECT_FALSE(decoder->IsImplementationDisabled("vorbis", ImplNames::FFMPEG));
    EXPECT_FALSE(encoder->IsImplementationDisabled("hevc", ImplNames::NVENC));
    EXPECT_TRUE(encoder->GetImplementationStates().empty());
}

TEST(PolicyTest, FlagsDisableAndEnablePairs)
{
    const auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    policy->SetImplementationDisabled("h264", ImplNames::NVENC, true);
    EXPECT_TRUE(policy->IsImplementationDisabled("h264", ImplNames::NVENC));
    // The flag belongs to the pair: neither another codec nor another implementation of the same
    // codec is touched.
    EXPECT_FALSE(policy->IsImplementationDisabled("hevc", ImplNames::NVENC));
    EXPECT_FALSE(policy->IsImplementationDisabled("h264", ImplNames::FFMPEG));
    policy->SetImplementationDisabled("h264", ImplNames::NVENC, false);
    EXPECT_FALSE(policy->IsImplementationDisabled("h264", ImplNames::NVENC));
    // An enabled pair is still remembered, so the settings keep the user's choice.
    const auto states = policy->GetImplementationStates();
    ASSERT_EQ(states.size(), 1u);
    // Indexed by codec and implementation; at() throws if the pair was forgotten.
    EXPECT_FALSE(states.at({ "h264", ImplNames::NVENC }));
}

TEST(PolicyTest, ImplementationListAllowsOnlyItsMembers)
{
    const auto policy = Proc::PolicyDefault::CreateEncoderPolicy();
    policy->SetImplementations("wmav2", { ImplNames::FFMPEG });
    EXPECT_EQ(policy->GetImplementations("wmav2"), std::vector<std::string> { ImplNames::FFMPEG });
    EXPECT_FALSE(policy->IsImplementationDisabled("wmav2", ImplNames::FFMPEG));
    // Disabled by its absence from the list, without any flag being set.
    EXPECT_TRUE(policy->IsImplementationDisabled("wmav2", ImplNames::MEDIA_FOUNDATION));
    // A member can still be switched off by its flag.
    policy->SetImplementationDisabled("wmav2", ImplNames::FFMPEG, true);
    EXPECT_TRUE(policy->IsImplementationDisabled("wmav2", ImplNames::FFMPEG));
    // An empty list lifts the restriction.
    policy->SetImplementations("wmav2", {});
    EXPECT_TRUE(policy->GetImplementations("wmav2").empty());
    EXPECT_FALSE(policy->IsImplementationDisabled("wmav2", ImplNames::MEDIA_FOUNDATION));
}
