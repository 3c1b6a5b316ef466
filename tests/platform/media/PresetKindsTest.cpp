/*
 * Checks the functions that tell image, still image and audio presets apart. A table of catalogue
 * identifiers with their expected answers drives one parameterised test, which looks the preset
 * up, wraps it in a TrimmedPreset and puts some of the questions to the unwrapped preset as well.
 * A separate test covers the absence of a preset, which has to give false.
 */
#include "media/OstrelCore/PresetKinds.h"

#include "TranscoderTestSupport.h"
#include "media/OstrelCore/TrimmedPreset.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zelmar;

namespace {

struct KindCase {
    std::string presetId;
    bool image;
    // Differs from the image flag for an animated GIF, which is an image but not a still one.
    bool still;
    bool audio;
};

class PresetKindsTest : public ::testing::TestWithParam<KindCase> { };

TEST_P(PresetKindsTest, CataloguePresetsAreSortedIntoTheirKind)
{
    const KindCase& c = GetParam();
    const Conf::IPresetPtr preset = Zelmar::Test::CataloguePreset(c.presetId);
    ASSERT_TRUE(preset) << c.presetId;
    const TrimmedPreset trimmed(preset);
    EXPECT_EQ(Utils::IsImagePreset(trimmed), c.image);
    // The modifiable check has to agree with the still-image check, so both use the same expected
    // flag.
    EXPECT_EQ(Utils::IsModyfiableImagePreset(trimmed), c.still);
    EXPECT_EQ(Utils::IsStillImagePreset(trimmed), c.still);
    EXPECT_EQ(Utils::IsStillImagePreset(preset), c.still);
    EXPECT_EQ(Utils::IsAudioPreset(trimmed), c.audio);
    EXPECT_EQ(Utils::IsAudioPreset(preset), c.audio);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PresetKindsTest,
    ::testing::Values(KindCase { "mp4_h264_same", false, false, false },
        KindCase { "webm_vp9_720p", false, false, false }, KindCase { "gif_animated_480p", true, false, false },
        KindCase { "jpg_original", true, true, false }, KindCase { "mp3_192", false, false, true },
        KindCase { "flac_lossless", false, false, true }, KindCase { "m4a_aac_128", false, false, true },
        KindCase { "wav_pcm", false, false, true }));

TEST(PresetKindsEmptyTest, NoPresetIsNoKind)
{
    const TrimmedPreset none;
    EXPECT_FALSE(Utils::IsImagePreset(none));
    EXPECT_FALSE(Utils::IsStillImagePreset(none));
    EXPECT_FALSE(Utils::IsAudioPreset(none));
    EXPECT_FALSE(Utils::IsAudioPreset(Conf::IPresetPtr()));
}

} // namespace
