#pragma once

#include <memory>
#include <string>

namespace Zelmar {
namespace Test {

// The ready-made clips, all 320x240, 25 fps and 1 s where it applies:
// - Mp4H264Aac: H.264 + AAC 48 kHz stereo ("eng"), title tag.
// - MkvTwoAudioSubtitle: H.264 + AAC "eng" + AAC "rus" + SubRip "eng" with three lines; titles on
//   every stream. Matroska shifts all streams by the AAC encoder delay (about 21 ms).
// - Mp3 (44.1 kHz stereo), Wav (PCM 16-bit, 48 kHz stereo): audio only.
// - Png, Jpeg: one picture. AnimatedGif: five frames at 10 fps.
// - Truncated: Mp4H264Aac with its index first, cut in the middle of its media data: it opens
//   and reports 25 frames, but reading ends early with a partial packet.
// - RandomBytes: 64 KiB of fixed pseudo-random bytes named ".mp4"; Empty: zero bytes. Neither opens.
enum class Clip { Mp4H264Aac, MkvTwoAudioSubtitle, Mp3, Wav, Png, Jpeg, AnimatedGif, Truncated, RandomBytes, Empty };

// A clip to generate. The container is a muxer name ("mp4", "matroska") or a file extension
// ("mkv", "jpg"); codecs are encoder names.
struct VideoSpec {
    std::string container = "mp4";
    std::string videoCodec = "libx264"; // "" = no video
    int width = 320, height = 240;
    int pixelAspectNum = 1, pixelAspectDen = 1; // the pixels' width over their height
    // Shown turned clockwise by this many degrees (0, 90, 180, 270), as a phone tags its pictures:
    // a display matrix on the stream; the pictures are stored unturned.
    int rotation = 0;
    int fps = 25;
    double seconds = 1.0;
    // Frames from one keyframe to the next (0: one a second), and the pictures between the
    // others that are decoded after the one shown later (B-frames), so that decoding and showing
    // times differ.
    int keyframeInterval = 0;
    int bFrames = 0;
    std::string audioCodec = "aac";
    int audioTracks = 1; // 0 = no audio
    int sampleRate = 48000;
    int channels = 2;
    bool subtitles = false;
    // A 64x64 JPEG of the first frame's pattern as the file's cover (an attached picture).
    bool coverArt = false;
    // A handheld camera: the pattern, over a still texture, moves by a seeded pseudo-random offset
    // of up to this many pixels across and down in every frame; 0 keeps it steady.
    int shakePixels = 0;
    // Four plain quarters (red top left, green top right, blue bottom left, yellow bottom right)
    // with a white square in the top left corner, in place of the counting pattern: where a
    // crop, a turn or a mirroring put each part of the picture shows.
    bool quadrants = false;
    unsigned shakeSeed = 1;
    std::string fileName; // optional, relative to Dir(); may contain spaces, quotes, non-Latin characters
};

// Writes small media files into its own temporary folder, which goes away with the fixture.
// Clips show the content described by TestPattern (frame numbers, tones, languages, subtitle
// lines); MediaProbe reads them back. Generation failures throw std::runtime_error.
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

    // The settings each ready-made clip is made from, with its file name. Truncated is made as
    // Mp4H264Aac and then cut; RandomBytes and Empty are written directly, not encoded.
    static VideoSpec SpecOf(Clip clip);
    // Whether this libavcodec has the named encoder, so that tests can skip with a reason.
    static bool HasEncoder(const std::string& name);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Test
} // namespace Zelmar
