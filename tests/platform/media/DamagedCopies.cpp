/*
 * Makes damaged copies of media files in two ways. The byte-level functions work on a whole file
 * held in a Bytes buffer: small parsers list the transport packets, PES packets or Ogg pages as
 * offsets, and the damage is written through those offsets into the same buffer. Overwriting
 * leaves the offsets valid but inserting does not, so an insertion is the last step of its
 * function. The Remux functions instead go from path to path through libavformat and alter packets
 * on the way. Junk bytes come from a Noise that starts afresh in each function, so equal input
 * gives equal damage.
 */
#include "DamagedCopies.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace Zelmar {
namespace Test {
namespace DamagedCopies {

namespace {

constexpr size_t TsPacketSize = 188;

// Describes a packet by its place in the buffer and holds no bytes of it, so it stays usable while
// payload bytes are overwritten.
struct TsPacket {
    size_t offset = 0;
    int pid = -1;
    bool unitStart = false;
    size_t payload = 0; // offset of the payload inside the packet, TsPacketSize when none
};

// Reads the header of one packet. The packet id is 13 bits, five from the second byte and eight
// from the third: bytes 0x41 0x00 give id 0x100 (256) with unitStart set. Throws when less than a
// whole packet is left or the sync byte is not there.
TsPacket TsAt(const Bytes& ts, size_t offset)
{
    if (offset + TsPacketSize > ts.size() || ts[offset] != 0x47) {
        throw std::runtime_error("not a transport packet at " + std::to_string(offset));
    }
    TsPacket packet;
    packet.offset = offset;
    packet.pid = ((ts[offset + 1] & 0x1f) << 8) | ts[offset + 2];
    packet.unitStart = (ts[offset + 1] & 0x40) != 0;
    // Bit 1 says that an adaptation field is present, bit 0 that a payload is.
    const int control = (ts[offset + 3] >> 4) & 3;
    size_t payload = 4;
    // The field's length byte does not count itself, hence the extra 1: a length of 7 puts the
    // payload at 4 + 1 + 7 = 12.
    if (control & 2) {
        payload += 1 + ts[offset + 4];
    }
    // A field that reaches the packet's end, such as one of length 183, leaves no payload even
    // when the payload bit is set.
    packet.payload = (control & 1) && payload < TsPacketSize ? payload : TsPacketSize;
    return packet;
}

// Expects a whole number of packets, each with its sync byte, and throws otherwise. An empty
// buffer gives an empty list.
std::vector<TsPacket> TsPackets(const Bytes& ts)
{
    if (ts.size() % TsPacketSize != 0) {
        throw std::runtime_error("a transport stream of " + std::to_string(ts.size()) + " bytes");
    }
    std::vector<TsPacket> packets;
    for (size_t offset = 0; offset < ts.size(); offset += TsPacketSize) {
        packets.push_back(TsAt(ts, offset));
    }
    return packets;
}

// The PES stream id at the start of the packet's payload; -1 when no PES starts there.
int PesStreamId(const Bytes& ts, const TsPacket& packet)
{
    const size_t at = packet.offset + packet.payload;
    // The size test comes before the reads, so a packet without payload is never looked into. It
    // asks for nine bytes because callers go on to read the header length at byte 8 with no check
    // of their own.
    if (!packet.unitStart || packet.payload + 9 > TsPacketSize || ts[at] != 0 || ts[at + 1] != 0 || ts[at + 2] != 1) {
        return -1;
    }
    return ts[at + 3];
}

// Lists each packet id once, in the order in which the first matching PES packets start. Packets
// that start no PES give -1 and fall outside the ranges asked for.
std::vector<int> PidsOf(const Bytes& ts, int firstId, int lastId)
{
    std::vector<int> pids;
    for (const TsPacket& packet : TsPackets(ts)) {
        const int id = PesStreamId(ts, packet);
        if (id >= firstId && id <= lastId && std::find(pids.begin(), pids.end(), packet.pid) == pids.end()) {
            pids.push_back(packet.pid);
        }
    }
    return pids;
}

// Joins the 33 bits of a time stamp, spread over five bytes as 3, 8, 7, 8 and 7 bits with a marker
// bit after the first, third and last group. The masks and the last shift drop the markers. The
// low bytes 00 05 BF 21 give 65536 + 24448 + 16 = 90000, one second.
int64_t ReadTimestamp(const uint8_t* at)
{
    return (int64_t(at[0] & 0x0e) << 29) | (int64_t(at[1]) << 22) | (int64_t(at[2] & 0xfe) << 14)
        | (int64_t(at[3]) << 7) | (int64_t(at[4]) >> 1);
}

// The reverse of ReadTimestamp. The upper four bits of the first byte are kept, since they tell
// which stamp this is, and the marker bits are set to 1.
void WriteTimestamp(uint8_t* at, int64_t value)
{
    // Keeps the value within 33 bits, so a shift past either end wraps round: -1 becomes 2^33 - 1.
    value &= (int64_t(1) << 33) - 1;
    at[0] = uint8_t((at[0] & 0xf0) | ((value >> 29) & 0x0e) | 1);
    at[1] = uint8_t(value >> 22);
    at[2] = uint8_t(((value >> 14) & 0xfe) | 1);
    at[3] = uint8_t(value >> 7);
    at[4] = uint8_t(((value << 1) & 0xfe) | 1);
}

// Turns a fraction of the file into the index of the nearest packet boundary: 0.55 of 1000 packets
// is 550. A fraction of 1.0 gives the packet count, which is the end of the file and not a packet.
size_t AlignedPacket(const Bytes& ts, double fraction)
{
    const size_t count = ts.size() / TsPacketSize;
    return std::min(count, size_t(std::llround(fraction * double(count))));
}

// A small fixed generator, so that a damaged copy is the same on every run.
class Noise {
public:
    uint8_t Next()
    {
        // A linear congruential step that relies on unsigned arithmetic wrapping at 2^32. The
        // result is taken from bits 16 to 23 because the lowest bits of such a generator repeat
        // after very few steps.
        m_state = m_state * 1103515245u + 12345u;
        return uint8_t(m_state >> 16);
    }

private:
    // The fixed start of the sequence; another value would change the bytes of every garbled copy.
    uint32_t m_state = 20240601u;
};

// The Ogg page checksum: highest bit first, starting from zero and with no final inversion. The
// page must be passed with its own checksum field zeroed, or the result will not match what a
// reader computes.
uint32_t OggCrc(const Bytes& page)
{
    uint32_t crc = 0;
    for (uint8_t byte : page) {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
    }
    return crc;
}

// Like TsPacket, a set of offsets into the buffer; the serial number tells which logical stream
// the page belongs to.
struct OggPage {
    size_t offset = 0;
    size_t size = 0;
    uint32_t serial = 0;
    bool first = false;
    size_t data = 0; // offset of the page's data
};

// Steps from page to page by the size each header gives: 27 fixed bytes, one byte per segment, and
// the sum of the segment lengths. A page with a single segment of 200 bytes takes 27 + 1 + 200 =
// 228. A tail shorter than 27 bytes is ignored, while a missing "OggS" throws.
std::vector<OggPage> OggPages(const Bytes& ogg)
{
    std::vector<OggPage> pages;
    size_t offset = 0;
    while (offset + 27 <= ogg.size()) {
        if (std::memcmp(&ogg[offset], "OggS", 4) != 0) {
            throw std::runtime_error("no Ogg page at " + std::to_string(offset));
        }
        OggPage page;
        page.offset = offset;
        page.first = (ogg[offset + 5] & 2) != 0;
        page.serial = uint32_t(ogg[offset + 14]) | uint32_t(ogg[offset + 15]) << 8 | uint32_t(ogg[offset + 16]) << 16
            | uint32_t(ogg[offset + 17]) << 24;
        const size_t segments = ogg[offset + 26];
        size_t size = 27 + segments;
        // The second condition stops the sum where the file ends inside the segment table.
        for (size_t i = 0; i < segments && offset + 27 + i < ogg.size(); ++i) {
            size += ogg[offset + 27 + i];
        }
        page.data = offset + 27 + segments;
        page.size = size;
        pages.push_back(page);
        offset += size;
    }
    return pages;
}

// A PES packet of one stream: where its header starts and where each byte of its data past the
// header lies in the file.
struct PesUnit {
    size_t header = 0;
    std::vector<size_t> data;
};

// Gathers the stream's payload into PES packets. The data is kept as one file offset per byte
// because transport headers interrupt it every 188 bytes; through the offsets it can be searched
// and overwritten as if it were continuous.
std::vector<PesUnit> PesUnits(const Bytes& ts, int pid)
{
    std::vector<PesUnit> units;
    for (const TsPacket& packet : TsPackets(ts)) {
        if (packet.pid != pid || packet.payload >= TsPacketSize) {
            continue;
        }
        size_t from = packet.offset + packet.payload;
        if (PesStreamId(ts, packet) >= 0) {
            units.emplace_back();
            units.back().header = from;
            // Nine fixed header bytes, then as many optional ones as byte 8 says. PesStreamId has
            // already made sure that byte 8 lies in this packet.
            from += 9 + ts[from + 8];
        }
        // Payload from before the stream's first PES start belongs to no unit and is dropped.
        if (units.empty()) {
            continue;
        }
        for (size_t i = from; i < packet.offset + TsPacketSize; ++i) {
            units.back().data.push_back(i);
        }
    }
    return units;
}

// The index in the unit's data of the first H.264 keyframe slice's NAL header (type 5, after a
// start code); the data's size when it holds none.
size_t KeyframeSlice(const Bytes& ts, const PesUnit& unit)
{
    const std::vector<size_t>& at = unit.data;
    // Looking through the offsets finds a start code even when it is split between two transport
    // packets. The low five bits of the NAL header are the type, so 0x65 counts as 5.
    for (size_t i = 0; i + 3 < at.size(); ++i) {
        if (ts[at[i]] == 0 && ts[at[i + 1]] == 0 && ts[at[i + 2]] == 1 && (ts[at[i + 3]] & 0x1f) == 5) {
            return i + 3;
        }
    }
    return at.size();
}

} // namespace

Bytes Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces an existing file. The stream is tested once, after the write, which also catches a file
// that could not be opened.
void Write(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Stream ids 0xe0 to 0xef are the video ones; with several video streams, the one whose PES packet
// comes first is taken.
int TsVideoPid(const Bytes& ts)
{
    const std::vector<int> pids = PidsOf(ts, 0xe0, 0xef);
    if (pids.empty()) {
        throw std::runtime_error("the transport stream has no video");
    }
    return pids.front();
}

// The result is empty, with no exception, when neither range has a stream.
std::vector<int> TsAudioPids(const Bytes& ts)
{
    // MPEG audio streams, or else private ones (AC-3, as broadcasts carry it).
    const std::vector<int> mpeg = PidsOf(ts, 0xc0, 0xdf);
    return mpeg.empty() ? PidsOf(ts, 0xbd, 0xbd) : mpeg;
}

// Takes the first PES packet of the stream that starts at or after the point. For 1.0 the loop
// runs on to the end instead, so the last match stays chosen. The shift is counted in 90 kHz
// ticks: 60 seconds are 5,400,000.
void ShiftTsTimestamp(Bytes& ts, int pid, double atFraction, double seconds)
{
    const size_t wanted = atFraction >= 1.0 ? ts.size() : AlignedPacket(ts, atFraction) * TsPacketSize;
    const TsPacket* chosen = nullptr;
    const std::vector<TsPacket> packets = TsPackets(ts);
    for (const TsPacket& packet : packets) {
        if (packet.pid == pid && PesStreamId(ts, packet) >= 0 && (packet.offset >= wanted || atFraction >= 1.0)) {
            chosen = &packet;
            if (atFraction < 1.0) {
                break;
            }
        }
    }
    if (!chosen) {
        throw std::runtime_error("no PES packet of the stream after the point");
    }
    uint8_t* header = &ts[chosen->offset + chosen->payload];
    // Value 2 means a presentation time only, 3 a decoding time as well. The first lies at byte 9
    // and takes five bytes, so the second is at byte 14. Both move by the same amount, which keeps
    // the distance between them.
    const int flags = header[7] >> 6;
    const int64_t shift = std::llround(seconds * 90000.0);
    if (flags & 2) {
        WriteTimestamp(header + 9, ReadTimestamp(header + 9) + shift);
    }
    if (flags == 3) {
        WriteTimestamp(header + 14, ReadTimestamp(header + 14) + shift);
    }
}

// Transport headers and adaptation fields are left alone, so the stream's packets can still be
// found and a clock carried there survives. Each packet is tested for a PES header before its own
// payload is overwritten.
void GarbleTsStream(Bytes& ts, int pid)
{
    Noise noise;
    for (const TsPacket& packet : TsPackets(ts)) {
        if (packet.pid != pid || packet.payload >= TsPacketSize) {
            continue;
        }
        size_t from = packet.offset + packet.payload;
        if (PesStreamId(ts, packet) >= 0) {
            from += 9 + ts[from + 8];
        }
        for (size_t at = from; at < packet.offset + TsPacketSize; ++at) {
            ts[at] = noise.Next();
        }
    }
}

// The units are collected in full before the first byte changes, so junk cannot affect where later
// ones are found. Overwriting starts at the slice's NAL header and leaves its start code in place.
void GarbleTsKeyframes(Bytes& ts, int pid)
{
    Noise noise;
    int garbled = 0;
    for (const PesUnit& unit : PesUnits(ts, pid)) {
        const size_t slice = KeyframeSlice(ts, unit);
        // In a unit without a keyframe slice, the index equals the data's size and nothing is
        // written.
        for (size_t j = slice; j < unit.data.size(); ++j) {
            ts[unit.data[j]] = noise.Next();
        }
        garbled += slice < unit.data.size() ? 1 : 0;
    }
    if (garbled == 0) {
        throw std::runtime_error("the stream holds no keyframe slice");
    }
}

// Only the first match is changed. A fraction of 0.0 puts the point at byte 0 and so picks the
// stream's first keyframe.
void ClearTsKeyframeTimestamps(Bytes& ts, int pid, double atFraction)
{
    const size_t wanted = AlignedPacket(ts, atFraction) * TsPacketSize;
    for (const PesUnit& unit : PesUnits(ts, pid)) {
        if (unit.header >= wanted && KeyframeSlice(ts, unit) < unit.data.size()) {
            // No time stamps flagged; the header keeps its length, the stamps' bytes are skipped.
            ts[unit.header + 7] &= 0x3f;
            return;
        }
    }
    throw std::runtime_error("no keyframe of the stream after the point");
}

// Both ends are moved to packet boundaries, so the file remains a row of whole packets. With 1000
// packets, 0.4 to 0.6 repeats bytes 75,200 to 112,800 and the file grows by 37,600.
void DuplicateTsChunk(Bytes& ts, double fromFraction, double toFraction)
{
    const size_t from = AlignedPacket(ts, fromFraction) * TsPacketSize;
    const size_t to = AlignedPacket(ts, toFraction) * TsPacketSize;
    if (to <= from) {
        throw std::runtime_error("an empty chunk");
    }
    // A separate copy is needed because a vector may not insert a range of its own elements.
    const Bytes chunk(ts.begin() + long(from), ts.begin() + long(to));
    ts.insert(ts.begin() + long(to), chunk.begin(), chunk.end());
}

// Works without regard to the file's structure: the cuts fall on whatever byte the fractions give,
// possibly in the middle of a packet. An end beyond the file is brought back to its size.
void DuplicateBytes(Bytes& file, double fromFraction, double toFraction)
{
    const size_t from = size_t(fromFraction * double(file.size()));
    const size_t to = std::min(file.size(), size_t(toFraction * double(file.size())));
    if (to <= from) {
        throw std::runtime_error("an empty stretch");
    }
    const Bytes chunk(file.begin() + long(from), file.begin() + long(to));
    file.insert(file.begin() + long(to), chunk.begin(), chunk.end());
}

// The first stretch must lie before the second; they may touch but not overlap. With 1000 packets,
// 0.3, 0.6 and 0.2 exchange packets 300–499 with 600–799, and those between stay put. The file
// keeps its size.
void SwapTsChunks(Bytes& ts, double firstFraction, double secondFraction, double lengthFraction)
{
    const size_t first = AlignedPacket(ts, firstFraction) * TsPacketSize;
    const size_t second = AlignedPacket(ts, secondFraction) * TsPacketSize;
    const size_t length = AlignedPacket(ts, lengthFraction) * TsPacketSize;
    if (first + length > second || second + length > ts.size()) {
        throw std::runtime_error("chunks that overlap or run past the end");
    }
    std::swap_ranges(ts.begin() + long(first), ts.begin() + long(first + length), ts.begin() + long(second));
}

// Finds the audio stream by the identification header on its first page, then builds a page with
// that stream's serial number and puts it before the stream's first page at or after the point.
// With several audio streams, the last one found is used.
void InsertOggJunkPage(Bytes& ogg, double atFraction)
{
    const std::vector<OggPage> pages = OggPages(ogg);
    uint32_t serial = 0;
    bool found = false;
    for (const OggPage& page : pages) {
        // The length is checked first, since both comparisons read up to eight bytes of the page's
        // data.
        const bool audio = page.first && page.data + 8 <= ogg.size()
            && (std::memcmp(&ogg[page.data], "\x01vorbis", 7) == 0 || std::memcmp(&ogg[page.data], "OpusHead", 8) == 0);
        if (audio) {
            serial = page.serial;
            found = true;
        }
    }
    if (!found) {
        throw std::runtime_error("the Ogg file has no audio stream");
    }
    const size_t wanted = size_t(atFraction * double(ogg.size()));
    auto before = std::find_if(pages.begin(), pages.end(),
        [&](const OggPage& page) { return page.offset >= wanted && page.serial == serial; });
    if (before == pages.end()) {
        throw std::runtime_error("no audio page after the point");
    }

    Noise noise;
    // Below 255, so a single segment length both gives the packet's size and ends it.
    const size_t dataSize = 200;
    Bytes page { 'O', 'g', 'g', 'S', 0, 0 };
    // At the 48 kHz clock of Opus, 2^40 samples are about 265 days. Like the other numbers in the
    // header, it is stored lowest byte first.
    const uint64_t granule = uint64_t(1) << 40;
    for (int i = 0; i < 8; ++i) {
        page.push_back(uint8_t(granule >> (8 * i)));
    }
    for (int i = 0; i < 4; ++i) {
        page.push_back(uint8_t(serial >> (8 * i)));
    }
    // The sequence number of the page it goes before, so that the reader sees no page missing.
    page.insert(page.end(), ogg.begin() + long(before->offset + 18), ogg.begin() + long(before->offset + 22));
    // Four zero bytes hold the place of the checksum, then come the segment count of 1 and the
    // length of that segment.
    page.insert(page.end(), { 0, 0, 0, 0, 1, uint8_t(dataSize) });
    for (size_t i = 0; i < dataSize; ++i) {
        page.push_back(noise.Next());
    }
    // Taken once the page is complete and its checksum field still zero, then stored in that
    // field, at bytes 22 to 25. Without a matching checksum, a reader would discard the page
    // before its junk reached a decoder.
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) {
        page[22 + i] = uint8_t(crc >> (8 * i));
    }
    ogg.insert(ogg.begin() + long(before->offset), page.begin(), page.end());
}

// Goes from the Vorbis identification page to the next page of the same stream, splits that page
// into packets and damages the one holding the set-up header. Size and segment table stay the
// same, so only the checksum has to be renewed.
void GarbleOggVorbisSetup(Bytes& ogg)
{
    const std::vector<OggPage> pages = OggPages(ogg);
    const OggPage* headers = nullptr;
    for (const OggPage& page : pages) {
        if (page.first && std::memcmp(&ogg[page.data], "\x01vorbis", 7) == 0) {
            // Matching the serial number skips pages of other streams, such as the picture's, that
            // lie in between.
            auto next = std::find_if(pages.begin(), pages.end(),
                [&](const OggPage& later) { return later.offset > page.offset && later.serial == page.serial; });
            if (next != pages.end()) {
                headers = &*next;
            }
        }
    }
    if (!headers) {
        throw std::runtime_error("the Ogg file has no Vorbis headers");
    }
    // The page's packets, by the lacing values: a value below 255 ends one.
    std::vector<std::pair<size_t, size_t>> packets;
    const size_t segments = ogg[headers->offset + 26];
    size_t start = headers->data;
    size_t length = 0;
    // Segment lengths add up until one is below 255: 255, 255 and 90 make one packet of 600 bytes.
    // A packet that has not ended by the last segment is not listed.
    for (size_t i = 0; i < segments; ++i) {
        const uint8_t lacing = ogg[headers->offset + 27 + i];
        length += lacing;
        if (lacing < 255) {
            packets.emplace_back(start, length);
            start += length;
            length = 0;
        }
    }
    // The first byte of a Vorbis header packet is its type, and 5 is the set-up header.
    auto setup = std::find_if(packets.begin(), packets.end(),
        [&](const std::pair<size_t, size_t>& packet) { return ogg[packet.first] == 5; });
    if (setup == packets.end()) {
        throw std::runtime_error("the Vorbis set-up header is not on the second page");
    }
    Noise noise;
    // Overwrites from one fifth to three fifths of the packet: bytes 600 to 1799 of 3000. The
    // start is spared, so the packet is still recognised as a set-up header.
    for (size_t at = setup->first + setup->second / 5; at < setup->first + setup->second * 3 / 5; ++at) {
        ogg[at] = noise.Next();
    }
    // The checksum is taken with its own field zeroed.
    for (size_t i = 0; i < 4; ++i) {
        ogg[headers->offset + 22 + i] = 0;
    }
    const Bytes page(ogg.begin() + long(headers->offset), ogg.begin() + long(headers->offset + headers->size));
    const uint32_t crc = OggCrc(page);
    for (int i = 0; i < 4; ++i) {
        ogg[headers->offset + 22 + i] = uint8_t(crc >> (8 * i));
    }
}

namespace {

// The file copied packet by packet into the named muxer, `change` seeing every packet (made
// writable) with the stream it belongs to.
void Remux(const std::string& source, const std::string& target, const std::string& muxer,
    const std::function<void(AVPacket&, const AVStream&)>& change)
{
    AVFormatContext* input = nullptr;
    // On failure libavformat frees the context itself, so nothing is left to release before this
    // throw.
    if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) {
        throw std::runtime_error("cannot open " + source);
    }
    AVFormatContext* output = nullptr;
    AVPacket* packet = av_packet_alloc();
    // The way out for every later failure: it releases whatever exists by then and throws, so
    // control never returns to the caller. The output's file is closed before the context that
    // holds it is freed.
    auto fail = [&](const std::string& what) {
        av_packet_free(&packet);
        if (output) {
            avio_closep(&output->pb);
            avformat_free_context(output);
        }
        avformat_close_input(&input);
        throw std::runtime_error(what + " for " + target);
    };
    if (avformat_find_stream_info(input, nullptr) < 0
        || avformat_alloc_output_context2(&output, nullptr, muxer.c_str(), target.c_str()) < 0) {
        fail("no muxer " + muxer);
    }
    // Output streams are created in the order of the input's, so a packet's stream index is right
    // for both files.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(output, nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar) < 0) {
            fail("cannot copy stream " + std::to_string(i));
        }
        // The tag belongs to the source's container; zero lets the new muxer choose one of its
        // own.
        stream->codecpar->codec_tag = 0;
        // Only a wish: writing the header may set another time base, which is why each packet is
        // rescaled later.
        stream->time_base = input->streams[i]->time_base;
    }
    if (avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(output, nullptr) < 0) {
        fail("cannot start writing");
    }
    while (av_read_frame(input, packet) >= 0) {
        const int index = packet->stream_index;
        // The packet's data may be shared with other references, so it gets a buffer of its own
        // before anything is written into it.
        if (av_packet_make_writable(packet) < 0) {
            fail("cannot change a packet");
        }
        // Runs before the rescaling, so `change` sees and sets times in the source stream's time
        // base.
        change(*packet, *input->streams[index]);
        av_packet_rescale_ts(packet, input->streams[index]->time_base, output->streams[index]->time_base);
        // Takes over the packet's data and leaves the packet blank, ready for the next read.
        if (av_interleaved_write_frame(output, packet) < 0) {
            fail("cannot write a packet");
        }
    }
    if (av_write_trailer(output) < 0) {
        fail("cannot finish");
    }
    av_packet_free(&packet);
    avio_closep(&output->pb);
    avformat_free_context(output);
    avformat_close_input(&input);
}

// The same, `damage` changing the packets of the n-th stream of the type, with their time in
// seconds.
void RemuxWithDamage(const std::string& source, const std::string& target, const std::string& muxer, AVMediaType type,
    int nth, const std::function<void(AVPacket&, double)>& damage)
{
    // The stream's index is looked up in a pass of its own, since Remux opens the source itself
    // and hands over only packets.
    int damaged = -1;
    {
        AVFormatContext* input = nullptr;
        if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) {
            throw std::runtime_error("cannot open " + source);
        }
        int seen = 0;
        for (unsigned i = 0; i < input->nb_streams && damaged < 0; ++i) {
            // The counter moves only for streams of the wanted type: with picture, sound, sound,
            // the audio stream 1 is index 2.
            if (input->streams[i]->codecpar->codec_type == type && seen++ == nth) {
                damaged = int(i);
            }
        }
        avformat_close_input(&input);
    }
    if (damaged < 0) {
        throw std::runtime_error(
            std::string("no ") + av_get_media_type_string(type) + " stream " + std::to_string(nth) + " for " + target);
    }
    Remux(source, target, muxer, [&](AVPacket& packet, const AVStream& stream) {
        if (packet.stream_index == damaged) {
            // The decoding time stands in for a missing presentation time; a packet with neither
            // is passed on with -1.0 seconds.
            const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
            damage(packet, ts == AV_NOPTS_VALUE ? -1.0 : double(ts) * av_q2d(stream.time_base));
        }
    });
}

} // namespace

// Counts audio streams from 0. One Noise runs on through all the packets, so they do not all begin
// with the same junk.
void RemuxWithGarbledAudio(const std::string& source, const std::string& target, const std::string& muxer, int audio)
{
    Noise noise;
    RemuxWithDamage(source, target, muxer, AVMEDIA_TYPE_AUDIO, audio, [&](AVPacket& packet, double) {
        for (int i = 0; i < packet.size; ++i) {
            packet.data[i] = noise.Next();
        }
    });
}

void RemuxWithBrokenPicture(
    const std::string& source, const std::string& target, const std::string& muxer, double atSeconds)
{
    bool broken = false;
    RemuxWithDamage(source, target, muxer, AVMEDIA_TYPE_VIDEO, 0, [&](AVPacket& packet, double seconds) {
        // Packets come in file order, and the flag limits the damage to the first that fits. One
        // without a time arrives as -1.0 and so is passed over for any point from zero on.
        if (broken || seconds < atSeconds || packet.size < 4) {
            return;
        }
        // The first NAL unit says it runs far past the packet.
        packet.data[0] = 0x7f;
        // Together the four bytes read as a big-endian length of 0x7fffffff, or 2,147,483,647,
        // which is why shorter packets were skipped.
        packet.data[1] = packet.data[2] = packet.data[3] = 0xff;
        broken = true;
    });
    if (!broken) {
        throw std::runtime_error("no picture after the time in " + source);
    }
}

// Each case is used once, on the first packet that fits it, and all must have been used by the
// end. An empty list gives a plain copy.
void RemuxWithWildTimes(
    const std::string& source, const std::string& target, const std::string& muxer, const std::vector<WildTime>& wild)
{
    std::vector<bool> done(wild.size(), false);
    Remux(source, target, muxer, [&](AVPacket& packet, const AVStream& stream) {
        const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (ts == AV_NOPTS_VALUE) {
            return;
        }
        // Worked out before any case changes the packet, so every case is compared with the
        // original time.
        const double seconds = double(ts) * av_q2d(stream.time_base);
        for (size_t i = 0; i < wild.size(); ++i) {
            if (done[i] || stream.codecpar->codec_type != wild[i].type || seconds < wild[i].atSeconds) {
                continue;
            }
            // Only the presentation time: a decoding time that goes back is refused by every muxer,
            // while one shown late is what a flipped bit in a time stamp looks like to a reader.
            packet.pts = std::llround(wild[i].toSeconds / av_q2d(stream.time_base));
            done[i] = true;
        }
    });
    if (std::find(done.begin(), done.end(), false) != done.end()) {
        throw std::runtime_error("no packet at a time to make wild in " + source);
    }
}

// Each packet is judged by its own time, so all streams get the hole at the same point. No
// exception is thrown when no packet lies that late; the result is then a plain copy.
void RemuxWithHole(const std::string& source, const std::string& target, const std::string& muxer, double atSeconds,
    double holeSeconds)
{
    Remux(source, target, muxer, [&](AVPacket& packet, const AVStream& stream) {
        const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (ts == AV_NOPTS_VALUE || double(ts) * av_q2d(stream.time_base) < atSeconds) {
            return;
        }
        // Counted in the stream's own time base: 9 seconds are 9000 ticks of a millisecond.
        const int64_t shift = std::llround(holeSeconds / av_q2d(stream.time_base));
        // Both times move together, so their order within a packet holds, and a missing one stays
        // missing instead of becoming a number.
        packet.pts = packet.pts != AV_NOPTS_VALUE ? packet.pts + shift : packet.pts;
        packet.dts = packet.dts != AV_NOPTS_VALUE ? packet.dts + shift : packet.dts;
    });
}

} // namespace DamagedCopies
} // namespace Test
} // namespace Zelmar
