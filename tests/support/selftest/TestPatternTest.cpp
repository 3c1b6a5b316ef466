/*
 * Paints numbered frames into memory and reads the numbers back from the pixels, so painter and
 * reader are checked against each other. No video file is involved. The other tests check tones
 * and languages per track and cue times per clip length.
 */
#include "support/TestPattern.h"

#include <gtest/gtest.h>

#include <QImage>

using Zelmar::Test::TestPattern;

namespace {

QImage Painted(int frameNumber, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    // The new image's pixels are uninitialized; the stride is passed because QImage pads rows to
    // four bytes.
    TestPattern::PaintFrame(frameNumber, width, height, image.bits(), image.bytesPerLine());
    return image;
}

class FrameNumber : public ::testing::TestWithParam<int> { };

// Converted clips are often scaled: the number must still read back after a resize.
TEST_P(FrameNumber, ReadsBackAtAnySize)
{
    const int number = GetParam();
    const QImage image = Painted(number, 320, 240);
    EXPECT_EQ(TestPattern::FrameNumberOf(image), number);
    EXPECT_EQ(
        TestPattern::FrameNumberOf(image.scaled(100, 75, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), number);
    // Stretches 4:3 to 16:9: four times wider, three times higher, without smoothing.
    EXPECT_EQ(TestPattern::FrameNumberOf(image.scaled(1280, 720)), number);
    EXPECT_EQ(TestPattern::FrameNumberOf(Painted(number, 176, 144)), number);
}

// 341 and 682 are alternating bits (0101010101, 1010101010), 1023 is ten ones, 512 a lone high
// bit.
INSTANTIATE_TEST_SUITE_P(TestPattern, FrameNumber, ::testing::Values(0, 1, 2, 341, 512, 682, 1023));

TEST(TestPattern, NullImageHasNoFrameNumber)
{
    EXPECT_EQ(TestPattern::FrameNumberOf(QImage()), -1);
}

TEST(TestPattern, EveryTrackHasItsOwnToneAndLanguage)
{
    EXPECT_EQ(TestPattern::AudioLanguage(0), "eng");
    EXPECT_EQ(TestPattern::AudioLanguage(1), "rus");
    for (int track = 1; track < 4; ++track) {
        EXPECT_NE(TestPattern::ToneFrequency(track), TestPattern::ToneFrequency(track - 1));
        EXPECT_NE(TestPattern::AudioLanguage(track), TestPattern::AudioLanguage(track - 1));
    }
}

TEST(TestPattern, SubtitleCuesStayInsideTheClipWithoutOverlap)
{
    for (double seconds : { 0.5, 1.0, 10.0 }) {
        const auto cues = TestPattern::SubtitleCues(seconds);
        ASSERT_EQ(cues.size(), 3u);
        for (size_t index = 0; index < cues.size(); ++index) {
            EXPECT_LT(cues[index].startMs, cues[index].endMs);
            EXPECT_LE(cues[index].endMs, static_cast<int64_t>(seconds * 1000));
            if (index > 0) {
                // Touching cues pass: one may start at the millisecond the previous ends.
                EXPECT_LE(cues[index - 1].endMs, cues[index].startMs);
            }
        }
    }
}

} // namespace
