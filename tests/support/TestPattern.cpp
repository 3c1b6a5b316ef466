/*
 * Computes the picture, tones, language tags and subtitle lines that generated clips carry, and
 * reads the frame number back from a decoded picture. The functions keep no state: a result
 * follows from the arguments alone, so a test can work out what it should find. PaintFrame and
 * FrameNumberOf must agree on the number of cells, their order and the height of the band.
 */
#include "TestPattern.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zelmar {
namespace Test {

namespace {

// Both tables are indexed by the same track number and the count comes from this one, so they must
// keep equal lengths and the same order.
const char* const kLanguages[] = { "eng", "rus", "deu", "fra", "spa", "ita", "jpn", "chi" };
const char* const kLanguageNames[]
    = { "English", "Russian", "German", "French", "Spanish", "Italian", "Japanese", "Chinese" };
constexpr int kLanguageCount = sizeof(kLanguages) / sizeof(kLanguages[0]);

} // namespace

std::string TestPattern::Title()
{
    return "MediaOstrel test clip";
}

std::string TestPattern::VideoTitle()
{
    return "Test pattern";
}

void TestPattern::PaintFrame(int frameNumber, int width, int height, uint8_t* rgb24, int stride)
{
    const int band = std::max(1, height / 4);
    const int barWidth = std::max(1, width / 16);
    // At a width of 320 the bar is 20 pixels wide and moves 10 a frame, so at frame 32 it is back
    // at the left edge.
    const int barLeft = (frameNumber * std::max(1, width / 32)) % std::max(1, width);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // The counter's rows are all alike, and below them a row differs from the one above only in
    // the green off the bar: one row of each is worked out pixel by pixel, which long clips at
    // large sizes need (the long conversions' sources).
    std::vector<uint8_t> counterRow(rowBytes);
    std::vector<uint8_t> patternRow(rowBytes);
    std::vector<int> barColumns;
    for (int x = 0; x < width; ++x) {
        // At a width of 320 a cell is 32 pixels; frame 5 is 0000000101 in binary, so cells 7 and 9
        // are white.
        const int cell = x * kCounterBits / width;
        const uint8_t counter = ((frameNumber >> (kCounterBits - 1 - cell)) & 1) ? 255 : 0;
        uint8_t* pixel = counterRow.data() + 3 * x;
        pixel[0] = pixel[1] = pixel[2] = counter;
        pixel = patternRow.data() + 3 * x;
        // Adding the width before the remainder lets the bar leave at the right edge and come in
        // again at the left: with barLeft 310, column 5 gives 15 and is inside.
        if (((x - barLeft + width) % width) < barWidth) {
            barColumns.push_back(x);
            pixel[0] = pixel[1] = pixel[2] = 255;
        } else {
            pixel[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            pixel[2] = static_cast<uint8_t>((frameNumber * 16) & 0xff);
        }
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rgb24 + static_cast<std::ptrdiff_t>(y) * stride;
        if (y < band) {
            std::memcpy(row, counterRow.data(), rowBytes);
            continue;
        }
        const auto green = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
        for (size_t index = 1; index < rowBytes; index += 3) {
            patternRow[index] = green;
        }
        // The loop above wrote the green of the whole row, the bar's columns included, so the bar
        // gets its white back.
        for (const int x : barColumns) {
            patternRow[3 * static_cast<size_t>(x) + 1] = 255;
        }
        std::memcpy(row, patternRow.data(), rowBytes);
    }
}

void TestPattern::PaintQuadrants(int width, int height, uint8_t* rgb24, int stride)
{
    static const uint8_t colours[4][3] = { { 220, 30, 30 }, { 30, 200, 30 }, { 30, 30, 220 }, { 230, 220, 30 } };
    // The white corner, 30 pixels at 320x240, shows where the top left went after a turn or a
    // flip.
    const int mark = std::max(2, std::min(width, height) / 8);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rgb24 + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = row + 3 * x;
            if (x < mark && y < mark) {
                pixel[0] = pixel[1] = pixel[2] = 255;
                continue;
            }
            const uint8_t* colour = colours[(y * 2 >= height ? 2 : 0) + (x * 2 >= width ? 1 : 0)];
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
        }
    }
}

int TestPattern::FrameNumberOf(const QImage& image)
{
    if (image.isNull()) {
        return -1;
    }
    // An eighth of the height is the middle of the counter band, and x below is the middle of a
    // cell (16, 48, 80 at a width of 320), away from the edges that scaling and lossy coding blur.
    const int y = std::max(0, image.height() / 8);
    int number = 0;
    for (int cell = 0; cell < kCounterBits; ++cell) {
        const int x = (2 * cell + 1) * image.width() / (2 * kCounterBits);
        number = (number << 1) | (qGray(image.pixel(x, y)) >= 128 ? 1 : 0);
    }
    return number;
}

double TestPattern::ToneFrequency(int track)
{
    return 440.0 + 220.0 * track;
}

double TestPattern::ToneSample(int track, int64_t sampleIndex, int sampleRate)
{
    // Half amplitude leaves head-room for encoders that overshoot.
    const double phase = 2.0 * M_PI * ToneFrequency(track) * static_cast<double>(sampleIndex) / sampleRate;
    return 0.5 * std::sin(phase);
}

std::string TestPattern::AudioLanguage(int track)
{
    return kLanguages[track % kLanguageCount];
}

std::string TestPattern::AudioTitle(int track)
{
    return kLanguageNames[track % kLanguageCount];
}

std::string TestPattern::SubtitleLanguage()
{
    return "eng";
}

std::string TestPattern::SubtitleTitle()
{
    return "English subtitles";
}

std::vector<SubtitleCue> TestPattern::SubtitleCues(double seconds)
{
    const char* const texts[] = { "First line", "Second line", "Третья строка" };
    // For 1 s a slot is 333 ms and a line fills four fifths of it: 0 to 266, 333 to 599 and 666 to
    // 932.
    const int64_t slot = static_cast<int64_t>(std::llround(seconds * 1000.0 / 3.0));
    std::vector<SubtitleCue> cues;
    for (int i = 0; i < 3; ++i) {
        cues.push_back({ i * slot, i * slot + slot * 4 / 5, texts[i] });
    }
    return cues;
}

} // namespace Test
} // namespace Zelmar
