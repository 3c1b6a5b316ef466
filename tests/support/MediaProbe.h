#pragma once

#include "TestPattern.h"

#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace Zelmar {
namespace Test {

struct ProbedStream {
    std::string type; // "video", "audio", "subtitle", "data" or "unknown"
    std::string codec;
    int width = 0; // as stored
    int height = 0;
    int sarNum = 0; // the pixels' width over their height as the container or codec says; 0 when unset
    int sarDen = 1;
    bool displayMatrix = false; // a display matrix is attached to the stream
    int rotation = 0; // degrees clockwise the display matrix turns the stored picture, 0 to 359
    double frameRate = 0.0;
    int sampleRate = 0;
    int channels = 0;
    std::string language;
    std::string title;
    int64_t declaredFrames = 0; // what the container's index claims, 0 when it has none
    int packets = 0; // complete packets actually read
    double startSeconds = 0.0; // the first packet's time; containers may shift it past zero
    double seconds = 0.0; // from the first packet's start to the last one's end
    // A cover: a picture stream marked as attached, or a picture file attached to the container
    // (Matroska), whose bytes are attachedPictureBytes.
    bool attachedPicture = false;
    int attachedPictureBytes = 0;
};

struct ProbedFile {
    bool opened = false;
    std::string error; // why it did not open, or why reading stopped early
    std::string formatName;
    std::string title;
    double seconds = 0.0; // the container's duration
    std::vector<ProbedStream> streams;
    bool readFailed = false; // reading stopped on an error other than the end of the file
    int corruptPackets = 0;

    // Look-ups hand out copies, never pointers or references into this result: tests often probe
    // a file in the same expression that looks a stream up, and the result is gone by the next line.
    // The first stream of a type ("video", "audio", "subtitle"), or none.
    std::optional<ProbedStream> FirstOf(const std::string& type) const;
    // Every stream of a type, in file order.
    std::vector<ProbedStream> AllOf(const std::string& type) const;
};

struct DecodedVideo {
    std::vector<QImage> frames;
    std::vector<double> seconds; // presentation time of each frame
    int errors = 0;
};

struct DecodedAudio {
    std::vector<float> samples; // first channel
    int sampleRate = 0;
    int channels = 0;
    double startSeconds = 0.0;
    int errors = 0;
};

// Reads back generated or converted files through libavformat and libavcodec for checks.
class MediaProbe {
public:
    // Opens the file, reads its stream information and every packet.
    static ProbedFile Probe(const std::string& path);
    // Decodes every frame of the first video stream; errors counts packets the decoder refused.
    static DecodedVideo DecodeVideo(const std::string& path);
    // Decodes the audioTrack-th audio stream.
    static DecodedAudio DecodeAudio(const std::string& path, int audioTrack);
    // The lines of the first text subtitle stream (SubRip, ASS dialogue text as stored, MPEG-4 timed text).
    static std::vector<SubtitleCue> ReadSubtitles(const std::string& path);
    // Frequency of a steady tone, counted from its rising zero crossings.
    static double DominantFrequency(const DecodedAudio& audio);
};

} // namespace Test
} // namespace Zelmar
