#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace Zelmar {
namespace Test {

// One timed subtitle line of a generated clip.
struct SubtitleCue {
    int64_t startMs = 0;
    int64_t endMs = 0;
    std::string text;
};

// What the generated clips contain, so that tests can check content after a conversion, a cut
// or a scale: the frame number of every video frame, the tone of every audio track, the
// languages and titles of the streams and the subtitle lines.
class TestPattern {
public:
    // The frame number is drawn as a row of black and white cells across the top quarter of the
    // picture, most significant bit first. The cells span the whole width, so the number survives
    // scaling and lossy coding, not cropping or flipping. Numbers wrap after 1023.
    static constexpr int kCounterBits = 10;

    static std::string Title();
    static std::string VideoTitle();

    static void PaintFrame(int frameNumber, int width, int height, uint8_t* rgb24, int stride);
    static void PaintQuadrants(int width, int height, uint8_t* rgb24, int stride);
    // The frame number painted into this picture; -1 for a null image.
    static int FrameNumberOf(const QImage& image);

    // Track 0 sounds 440 Hz, every further track 220 Hz higher. Every tone starts at phase zero at
    // 0 s and frame n is shown at n / fps s, so a cut or a drift shows in either stream.
    static double ToneFrequency(int track);
    static double ToneSample(int track, int64_t sampleIndex, int sampleRate);

    static std::string AudioLanguage(int track);
    static std::string AudioTitle(int track);
    static std::string SubtitleLanguage();
    static std::string SubtitleTitle();
    // Three lines spread over a clip of this length; the last one is not Latin.
    static std::vector<SubtitleCue> SubtitleCues(double seconds);
};

} // namespace Test
} // namespace Zelmar
