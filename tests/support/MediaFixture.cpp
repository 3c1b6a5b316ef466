/*
 * Makes media files in a temporary folder that is removed with the fixture. Path looks a
 * ready-made clip up in a map and generates it only when absent, while Make writes a file on every
 * call. Both take encoded clips from ClipWriter; the damaged ones are cut or written here byte by
 * byte. The map and the counter have no lock, so a fixture belongs to one thread at a time.
 */
#include "MediaFixture.h"

#include "ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>

namespace Zelmar {
namespace Test {

namespace {

// Each clip has a name of its own, so ready-made clips never overwrite one another in the shared
// folder.
const char* FileNameOf(Clip clip)
{
    switch (clip) {
    case Clip::Mp4H264Aac:
        return "h264 aac.mp4";
    case Clip::MkvTwoAudioSubtitle:
        return "two audio subtitle.mkv";
    case Clip::Mp3:
        return "tone.mp3";
    case Clip::Wav:
        return "tone.wav";
    case Clip::Png:
        return "still.png";
    case Clip::Jpeg:
        return "still.jpg";
    case Clip::AnimatedGif:
        return "animated.gif";
    case Clip::Truncated:
        return "truncated.mp4";
    case Clip::RandomBytes:
        return "random.mp4";
    case Clip::Empty:
        return "empty.mp4";
    }
    return "clip";
}

// The caller makes sure that four bytes follow the offset. The cast to uint8_t matters where char
// is signed: a byte such as 0x80 would otherwise spread ones over the higher bits. Bytes 00 00 01
// 20 give 288.
uint32_t ReadBigEndian32(const std::string& data, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<uint8_t>(data[offset + i]);
    }
    return value;
}

// A file that can't be opened reads as an empty string, which CutInsideMediaData then reports as
// having no media data.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) {
        throw std::runtime_error("Cannot write " + path);
    }
}

// Keeps the header and index and half of the media data, like a download that stopped.
void CutInsideMediaData(const std::string& path)
{
    const std::string data = ReadAll(path);
    size_t offset = 0;
    // Walks the top-level MP4 boxes, each starting with a 4-byte size that counts its own 8-byte
    // header, then a 4-byte type.
    while (offset + 8 <= data.size()) {
        const uint32_t size = ReadBigEndian32(data, offset);
        if (data.compare(offset + 4, 4, "mdat") == 0 && size > 16) {
            // Keeps all that comes before the box, its header and half its payload: a size of 1008
            // leaves 8 + 500 bytes of it. The size field still states 1008, so the file promises
            // more than it holds.
            WriteAll(path, data.substr(0, offset + 8 + (size - 8) / 2));
            return;
        }
        // A size below 8 can't cover the header, and 0 would keep the loop at the same offset for
        // ever.
        if (size < 8) {
            break;
        }
        offset += size;
    }
    throw std::runtime_error("No media data found in " + path);
}

std::string RandomBytes(size_t size)
{
    // A fixed seed keeps the file the same in every run.
    std::mt19937 generator(20240229u);
    std::string data(size, '\0');
    for (char& byte : data) {
        byte = static_cast<char>(generator() & 0xff);
    }
    return data;
}

} // namespace

class MediaFixture::Impl {
public:
    // Qt replaces the XXXXXX with random characters, so fixtures alive at the same time get
    // separate folders.
    Impl()
        : m_dir(QDir::tempPath() + QStringLiteral("/mediaostrel-media-XXXXXX"))
    {
        if (!m_dir.isValid()) {
            throw std::runtime_error("Cannot create a temporary folder: " + m_dir.errorString().toStdString());
        }
    }

    std::string Dir() const { return m_dir.path().toStdString(); }
    std::string PathOf(const std::string& fileName) const { return Dir() + "/" + fileName; }

    // Writes the file without looking at m_clips; Path does the caching.
    std::string Generate(Clip clip)
    {
        const std::string path = PathOf(FileNameOf(clip));
        switch (clip) {
        case Clip::Truncated: {
            ClipWriter::Options options;
            // The index has to come before the media data, since the cut drops everything after
            // the cutting point.
            options.indexFirst = true;
            ClipWriter::Write(SpecOf(clip), path, options);
            CutInsideMediaData(path);
            break;
        }
        case Clip::RandomBytes:
            WriteAll(path, RandomBytes(64 * 1024));
            break;
        case Clip::Empty:
            WriteAll(path, std::string());
            break;
        default:
            ClipWriter::Write(SpecOf(clip), path);
            break;
        }
        return path;
    }

    QTemporaryDir m_dir;
    std::map<Clip, std::string> m_clips;
    int m_made = 0;
};

MediaFixture::MediaFixture()
    : m_impl(std::make_unique<Impl>())
{
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
MediaFixture::~MediaFixture() = default;

std::string MediaFixture::Path(Clip clip)
{
    const auto found = m_impl->m_clips.find(clip);
    if (found != m_impl->m_clips.end()) {
        return found->second;
    }
    const std::string path = m_impl->Generate(clip);
    // Stored only after Generate returns, so a clip whose generation throws is tried again on the
    // next request.
    m_impl->m_clips.emplace(clip, path);
    return path;
}

// Unnamed clips are numbered from clip-1, and the number is used up even if writing fails. A
// fileName equal to that of a ready-made clip replaces that file, and Path would go on returning
// it.
std::string MediaFixture::Make(const VideoSpec& spec)
{
    std::string fileName = spec.fileName;
    if (fileName.empty()) {
        fileName = "clip-" + std::to_string(++m_impl->m_made) + "." + ClipWriter::FileExtension(spec.container);
    }
    const std::string path = m_impl->PathOf(fileName);
    // Names may hold folders, such as a watched folder with its subfolders.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    ClipWriter::Write(spec, path);
    return path;
}

std::string MediaFixture::Dir() const
{
    return m_impl->Dir();
}

VideoSpec MediaFixture::SpecOf(Clip clip)
{
    // Starts from the defaults of VideoSpec; each case changes only what differs.
    VideoSpec spec;
    switch (clip) {
    case Clip::Mp4H264Aac:
    case Clip::Truncated:
        break;
    case Clip::MkvTwoAudioSubtitle:
        spec.container = "matroska";
        spec.audioTracks = 2;
        spec.subtitles = true;
        break;
    case Clip::Mp3:
        spec.container = "mp3";
        spec.videoCodec.clear();
        spec.audioCodec = "libmp3lame";
        spec.sampleRate = 44100;
        break;
    case Clip::Wav:
        spec.container = "wav";
        spec.videoCodec.clear();
        spec.audioCodec = "pcm_s16le";
        break;
    case Clip::Png:
    case Clip::Jpeg:
        spec.container = clip == Clip::Png ? "png" : "jpg";
        spec.videoCodec = clip == Clip::Png ? "png" : "mjpeg";
        spec.audioTracks = 0;
        // One frame's duration, 1/25 = 0.04 s at the default rate, so that the clip holds a single
        // picture.
        spec.seconds = 1.0 / spec.fps;
        break;
    case Clip::AnimatedGif:
        spec.container = "gif";
        spec.videoCodec = "gif";
        spec.audioTracks = 0;
        spec.fps = 10;
        // 10 frames a second for half a second make the five frames.
        spec.seconds = 0.5;
        break;
    case Clip::RandomBytes:
    case Clip::Empty:
        spec.videoCodec.clear();
        spec.audioTracks = 0;
        break;
    }
    spec.fileName = FileNameOf(clip);
    return spec;
}

bool MediaFixture::HasEncoder(const std::string& name)
{
    return avcodec_find_encoder_by_name(name.c_str()) != nullptr;
}

} // namespace Test
} // namespace Zelmar
