#pragma once

#include <QString>

#include <string>
#include <vector>

namespace Zelmar {
namespace Test {

// What the ffprobe command line tells of a file: its streams and every packet, read apart from
// the program's own libraries so that a test measures an output as a person would.
struct FfprobeReport {
    struct Stream {
        int index = -1;
        std::string type; // "video", "audio", "subtitle"
        std::string codec;
        int width = 0;
        int height = 0;
        int channels = 0;
        int sampleRate = 0;
        // Bits a second, as the file states it or ffprobe works it out; 0 when it tells none.
        long long bitrate = 0;
    };
    struct Packet {
        int stream = -1;
        double time = 0.0; // the presentation time in seconds
        int size = 0;
        std::string hash; // of the packet's bytes
    };

    // Empty when ffprobe ran and read the file; else why not.
    QString error;
    std::vector<Stream> streams;
    std::vector<Packet> packets;

    // The first stream of the type, or null.
    const Stream* First(const std::string& type) const;
    // The hashes of the packets of the first stream of the type whose times fall in [from, to).
    std::vector<std::string> Hashes(const std::string& type, double from = -1e9, double to = 1e9) const;
};

// Whether the ffprobe command is there to be run.
bool HasFfprobe();
// Runs ffprobe on the file; a run that fails says so in the report's error.
FfprobeReport RunFfprobe(const std::string& path);

} // namespace Test
} // namespace Zelmar
