#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zelmar {
namespace Test {

// Byte-level damage of the kind copies of real files show, made from a good file so that what
// the damage costs can be measured against the original. All of them throw std::runtime_error
// when the file lacks what they damage.
namespace DamagedCopies {

using Bytes = std::vector<uint8_t>;

Bytes Read(const std::string& path);
void Write(const std::string& path, const Bytes& bytes);

// MPEG transport stream: the packet ids of the video and of the audio streams, in order of
// their first packet (MPEG audio, or private streams such as AC-3 where there is none).
int TsVideoPid(const Bytes& ts);
std::vector<int> TsAudioPids(const Bytes& ts);
// Moves the time stamps of the PES packet of the stream that starts nearest the fraction of the
// file by the given number of seconds; at 1.0, the stream's last PES packet.
void ShiftTsTimestamp(Bytes& ts, int pid, double atFraction, double seconds);
// Overwrites everything but the PES headers of the stream with fixed pseudo-random bytes: the
// stream keeps its timing but no decoder makes anything of it.
void GarbleTsStream(Bytes& ts, int pid);
// H.264 in a transport stream: every keyframe overwritten with fixed pseudo-random bytes from its
// first slice on, the parameter sets before it kept. The stream opens with its picture size, but
// with no keyframe to start from nothing in it decodes.
void GarbleTsKeyframes(Bytes& ts, int pid);
// H.264 in a transport stream: the first keyframe that starts at or after the fraction of the
// file loses its time stamps; its data stays as it was.
void ClearTsKeyframeTimestamps(Bytes& ts, int pid, double atFraction);
// The transport packets in [fromFraction, toFraction) of the file, repeated right after themselves.
void DuplicateTsChunk(Bytes& ts, double fromFraction, double toFraction);
// Any file: the bytes in [fromFraction, toFraction) repeated right after themselves.
void DuplicateBytes(Bytes& file, double fromFraction, double toFraction);
// The two stretches of equal length that start at the fractions change places.
void SwapTsChunks(Bytes& ts, double firstFraction, double secondFraction, double lengthFraction);

// Ogg: a well-formed page of junk bytes for the audio stream (Vorbis or Opus), with a granule
// position far past the end, inserted before the page nearest the fraction of the file.
void InsertOggJunkPage(Bytes& ogg, double atFraction);
// Ogg: the middle of the Vorbis set-up header (the code books) overwritten, the page's checksum
// made good again: the file opens, but the Vorbis decoder does not.
void GarbleOggVorbisSetup(Bytes& ogg);

// Any container libavformat writes: the file copied packet by packet into the named muxer, the
// data of every packet of the n-th audio stream overwritten with fixed pseudo-random bytes. The
// stream keeps its set-up data and timing, so it opens as it did, but nothing in it decodes.
void RemuxWithGarbledAudio(const std::string& source, const std::string& target, const std::string& muxer, int audio);
// The same with H.264 in length-prefixed form (MP4, Matroska): the first picture at or after the
// time has its first NAL unit's length made to run far past the packet, so the decoder refuses
// that one packet.
void RemuxWithBrokenPicture(
    const std::string& source, const std::string& target, const std::string& muxer, double atSeconds);

// Any container libavformat writes, copied packet by packet into the named muxer: for each case,
// the first packet of a stream of the type at or after the time is shown at the wild time.
struct WildTime {
    int type; // an AVMediaType
    double atSeconds;
    double toSeconds;
};
void RemuxWithWildTimes(
    const std::string& source, const std::string& target, const std::string& muxer, const std::vector<WildTime>& wild);
// The same with every packet from the time on later by the hole's length, as where a stretch of
// the file was lost.
void RemuxWithHole(const std::string& source, const std::string& target, const std::string& muxer, double atSeconds,
    double holeSeconds);

} // namespace DamagedCopies
} // namespace Test
} // namespace Zelmar
