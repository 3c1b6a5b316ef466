/*
 * Checks what the hardware encoder probe and the two vendor managers report, on machines with or
 * without the hardware. The probe tries encoders by name under a time limit and lists the codecs
 * that work for a family. Results that depend on the machine are tested for agreement with each
 * other, or skipped, instead of being fixed in advance.
 */
#include "media/HardwareAccel/AMFManager.h"
#include "media/HardwareAccel/HardwareEncoderProbe.h"
#include "media/HardwareAccel/NvidiaManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Zelmar::Proc;

namespace {

TEST(HardwareEncoderProbeTest, AnEncoderThisLibraryLacksIsAbsent)
{
    // The name matches no encoder, so both the direct trial and the probe's stored answer must be
    // false.
    EXPECT_FALSE(HardwareEncoderProbe::TryEncoder("no_such_nvenc", std::chrono::milliseconds(1000)));
    EXPECT_FALSE(HardwareEncoderProbe::Instance().IsAvailable("no_such_nvenc"));
}

TEST(HardwareEncoderProbeTest, ASoftwareEncoderPassesTheSameTrial)
{
    // The trial itself must be able to succeed, or every "absent" answer would mean nothing.
    EXPECT_TRUE(HardwareEncoderProbe::TryEncoder("libx264", std::chrono::milliseconds(5000)));
}

TEST(HardwareEncoderProbeTest, EveryCandidateIsAnsweredWithinItsLimit)
{
    const auto started = std::chrono::steady_clock::now();
    HardwareEncoderProbe& probe = HardwareEncoderProbe::Instance();
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // Allows three seconds per candidate and one to spare: four candidates would get 13 seconds.
    EXPECT_LT(
        elapsed, std::chrono::seconds(3) * int(HardwareEncoderProbe::Candidates().size()) + std::chrono::seconds(1));
    for (const char* family : { "nvenc", "qsv", "vaapi" }) {
        for (const std::string& codec : probe.WorkingCodecs(family)) {
            EXPECT_TRUE(codec == "h264" || codec == "hevc") << codec;
        }
    }
}

TEST(NvidiaManagerTest, WithoutTheDriverNothingIsOffered)
{
    // The kernel driver publishes this file, so being able to read it means the driver is loaded
    // and the checks below do not apply.
    if (::access("/proc/driver/nvidia/version", R_OK) == 0) {
        GTEST_SKIP() << "this machine has the NVIDIA driver";
    }
    const NvidiaManager& manager = NvidiaManager::Instance();
    EXPECT_FALSE(manager.Initialized());
    EXPECT_TRUE(manager.GetEncoderSupportedCodecs().empty());
    EXPECT_FALSE(manager.AccelerationAvailable());
    EXPECT_FALSE(manager.AccelerationDisabledByDriver());
    EXPECT_FALSE(manager.NeedToUpdate());
}

TEST(AMFManagerTest, AnswersAgreeWithTheProbe)
{
    // Either outcome is accepted, but the answers must fit together: uninitialized means no codecs
    // and no update request, while initialized asks for an update exactly when no vaapi codec
    // works.
    const AMFManager& manager = AMFManager::Instance();
    if (!manager.Initialized()) {
        EXPECT_FALSE(manager.NeedsToUpdate());
        EXPECT_TRUE(manager.GetEncoderSupportedCodecs().empty());
    } else {
        EXPECT_EQ(manager.NeedsToUpdate(), HardwareEncoderProbe::Instance().WorkingCodecs("vaapi").empty());
    }
}

} // namespace
