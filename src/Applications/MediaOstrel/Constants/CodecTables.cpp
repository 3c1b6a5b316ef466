#include "Constants/CodecTables.h"

#include <algorithm>
#include <cmath>

namespace Zelmar {
namespace Ostrel {
namespace CodecTables {

namespace {

// Stand-ins for the codec id constants of the format configuration (Zelmar::Conf::IFormatCodecAudio
// and IFormatCodecVideo), which name codecs as the FFmpeg layer does. Replace them with those
// constants once the format configuration is part of the build.
namespace CodecIds {
const std::string ALAC = "alac";
const std::string PCM_S16LE = "pcm_s16le";
const std::string PCM_S16BE = "pcm_s16be";
const std::string FLAC = "flac";
const std::string MP3 = "mp3";
const std::string WMAV2 = "wmav2";
const std::string VORBIS = "vorbis";
const std::string H264 = "h264";
const std::string VP8 = "vp8";
const std::string FLV1 = "flv1";
const std::string MPEG4 = "mpeg4";
const std::string MPEG1VIDEO = "mpeg1video";
const std::string MPEG2VIDEO = "mpeg2video";
} // namespace CodecIds

} // namespace

const std::vector<std::string>& LosslessAudioCodecs()
{
    static const std::vector<std::string> codecs = {
        CodecIds::ALAC,
        CodecIds::PCM_S16LE,
        CodecIds::PCM_S16BE,
        CodecIds::FLAC,
    };
    return codecs;
}

const std::map<std::string, int>& VbrAudioCodecs()
{
    static const std::map<std::string, int> codecs = {
        { CodecIds::MP3, DefaultQuality },
        { CodecIds::WMAV2, DefaultQuality },
        { CodecIds::VORBIS, DefaultQuality },
    };
    return codecs;
}

const std::map<std::string, int>& DefaultVideoQualities()
{
    // Built from the encoders' default quantisers so the table and the editor's conversion agree.
    static const std::map<std::string, int> qualities = {
        { CodecIds::H264, QualityFromQuantiser(18) },
        { CodecIds::VP8, QualityFromQuantiser(4) },
        { CodecIds::FLV1, QualityFromQuantiser(8) },
        { CodecIds::MPEG4, QualityFromQuantiser(12) },
        { CodecIds::MPEG1VIDEO, QualityFromQuantiser(12) },
        { CodecIds::MPEG2VIDEO, QualityFromQuantiser(12) },
    };
    return qualities;
}

bool IsLosslessAudioCodec(const std::string& codecId)
{
    const auto& codecs = LosslessAudioCodecs();
    return std::find(codecs.begin(), codecs.end(), codecId) != codecs.end();
}

bool HasAudioVbrQuality(const std::string& codecId)
{
    return VbrAudioCodecs().count(codecId) != 0;
}

int DefaultVideoQuality(const std::string& codecId)
{
    const auto& qualities = DefaultVideoQualities();
    const auto found = qualities.find(codecId);
    return found == qualities.end() ? DefaultQuality : found->second;
}

int QualityFromQuantiser(int quantiser)
{
    return static_cast<int>(std::lround(1.0 - (quantiser - 31) * 99.0 / 31.0));
}

} // namespace CodecTables
} // namespace Ostrel
} // namespace Zelmar
