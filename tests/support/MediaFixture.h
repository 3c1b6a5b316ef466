#pragma once

#include <memory>
#include <string>

namespace Zelmar {
namespace Test {

enum class Clip { Mp4H264Aac, MkvTwoAudioSubtitle, Mp3, Wav, Png, Jpeg, AnimatedGif, Truncated, RandomBytes, Empty };

// A clip to generate. The container is a muxer name ("mp4", "matroska") or a file extension
// ("mkv", "jpg"); codecs are encoder names.
struct VideoSpec {
    std::string container = "mp4";
    std::string videoCodec = "libx264"; // "" = no video
    int width = 320, height = 240;
    int fps = 25;
    double seconds = 1.0;
    std::string audioCodec = "aac";
    int audioTracks = 1; // 0 = no audio
    int sampleRate = 48000;
    int channels = 2;
    bool subtitles = false;
    std::string fileName; // optional, relative to Dir(); may contain spaces, quotes, non-Latin characters
};

// Writes small media files into its own temporary folder, which goes away with the fixture.
// Clips show the content described by TestPattern. Generation failures throw std::runtime_error.
class MediaFixture {
public:
    MediaFixture();
    ~MediaFixture();
    MediaFixture(const MediaFixture&) = delete;
    MediaFixture& operator=(const MediaFixture&) = delete;

    // Generated on first request, then the same file for the life of this fixture.
    std::string Path(Clip clip);
    // A new file on every call; a given fileName is overwritten, and folders in it are created.
    std::string Make(const VideoSpec& spec);
    std::string Dir() const;

    // The specification each ready-made clip is generated from (none for the damaged ones
    // other than Truncated, which is this clip cut in the middle of its media data).
    static VideoSpec SpecOf(Clip clip);
    // Whether this libavcodec has the named encoder, so that tests can skip with a reason.
    static bool HasEncoder(const std::string& name);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Test
} // namespace Zelmar
