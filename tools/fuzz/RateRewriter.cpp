/*
 * Finds the places where a file's bytes state a picture rate, by signatures and by walking just
 * enough of each format, and overwrites the numbers there. RewriteDeclaredRate gives ASF files to
 * RewriteAsf alone and passes others through four rewriters in turn, since a container and the
 * video inside it can each state a rate. The rewriters share the byte vector and return a text
 * that is empty when they changed nothing. None may change the vector's length; RewriteSps takes
 * the most care over this, as H.264 escaping can lengthen a parameter set.
 */
#include "RateRewriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace Zelmar {
namespace Fuzz {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A pattern that would run past the end is no match, so callers can test near the end without a
// check of their own.
bool MatchesAt(const Bytes& bytes, std::size_t at, std::initializer_list<std::uint8_t> pattern)
{
    return at + pattern.size() <= bytes.size() && std::equal(pattern.begin(), pattern.end(), bytes.begin() + at);
}

// Starts at the last byte, so the highest one enters first: 0x34 0x12 gives 0x1234. A width of 0
// gives 0. The caller checks the bounds.
std::uint64_t ReadLittle(const Bytes& bytes, std::size_t at, int width)
{
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

void WriteLittle(Bytes& bytes, std::size_t at, int width, std::uint64_t value)
{
    for (int i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::string RateText(double rate)
{
    // %g keeps six significant digits: 24000/1001 becomes 23.976, and 90000 stays 90000.
    char text[32];
    std::snprintf(text, sizeof text, "%g", rate);
    return text;
}

// --- FLV ----------------------------------------------------------------------------------------

std::string RewriteFlv(Bytes& bytes, double rate)
{
    if (!MatchesAt(bytes, 0, { 'F', 'L', 'V' })) {
        return {};
    }
    static const char key[] = "framerate";
    const std::size_t length = std::strlen(key);
    int rewritten = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), key, key + length)) != bytes.end(); ++at) {
        const std::size_t value = static_cast<std::size_t>(at - bytes.begin()) + length;
        // An AMF number: its type byte, then a big-endian double.
        if (value + 9 > bytes.size() || bytes[value] != 0) {
            continue;
        }
        // Shifting the double's bits as an integer gives big-endian bytes whatever order the
        // machine itself uses: 125 is written as 40 5F 40 and five zero bytes.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &rate, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            bytes[value + 1 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
        }
        ++rewritten;
    }
    return rewritten > 0 ? "FLV metadata framerate set to " + RateText(rate) : std::string();
}

// --- H.264 sequence parameter sets --------------------------------------------------------------

class BitReader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit BitReader(const Bytes& bits)
        : m_bits(bits)
    {
    }
    // Reading up to the very last bit is still fine; only a read past it makes this false, and it
    // then stays false.
    bool Ok() const { return m_position <= m_bits.size() * 8; }
    std::size_t Position() const { return m_position; }
    std::uint32_t Bits(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = value << 1 | Bit();
        }
        return value;
    }
    std::uint32_t Bit()
    {
        // Past the end each bit reads as 0 while the position keeps growing, so a parser can read
        // on without checks and ask Ok() once at the end.
        const std::size_t at = m_position++;
        return at / 8 < m_bits.size() ? (m_bits[at / 8] >> (7 - at % 8)) & 1 : 0;
    }
    // An Exp-Golomb code: n zeros, a one, then n more bits, worth 2^n - 1 plus those bits. For
    // 00101, n is 2 and the last bits are 1, which gives 3 + 1 = 4.
    std::uint32_t Golomb()
    {
        int zeros = 0;
        while (Bit() == 0 && Ok()) {
            if (++zeros > 31) {
                // After 32 zeros the shift by zeros would be undefined, so the position is put
                // past the end and Ok() fails from here on.
                m_position = m_bits.size() * 8 + 1;
                return 0;
            }
        }
        return zeros == 0 ? 0 : ((1u << zeros) - 1) + Bits(zeros);
    }
    // The sign changes only how the code is understood, not its length, so skipping it is the
    // same.
    void SignedGolomb() { Golomb(); }

private:
    const Bytes& m_bits;
    std::size_t m_position = 0;
};

// Writes the highest of the count bits first and leaves the neighbours alone. The value 5 in 3
// bits at position 6 sets bits 6 and 8 and clears bit 7, across two bytes.
void WriteBits(Bytes& bits, std::size_t position, int count, std::uint32_t value)
{
    for (int i = 0; i < count; ++i, ++position) {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (position % 8));
        if ((value >> (count - 1 - i)) & 1) {
            bits[position / 8] |= mask;
        } else {
            bits[position / 8] &= static_cast<std::uint8_t>(~mask);
        }
    }
}

// Drops the 3 that H.264 puts after two zero bytes, so 00 00 03 01 becomes 00 00 01. Bit positions
// in a parameter set count only without these bytes.
Bytes Unescape(const Bytes& nal)
{
    Bytes raw;
    int zeros = 0;
    for (std::uint8_t byte : nal) {
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        raw.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return raw;
}

Bytes Escape(const Bytes& raw)
{
    Bytes nal;
    int zeros = 0;
    for (std::uint8_t byte : raw) {
        // A byte of 0 to 3 after two zeros would look like a start code or an escape. The count
        // restarts after the inserted 3, so 00 00 00 01 becomes 00 00 03 00 01.
        if (zeros >= 2 && byte <= 3) {
            nal.push_back(3);
            zeros = 0;
        }
        nal.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return nal;
}

void SkipScalingList(BitReader& reader, int size)
{
    int last = 8;
    int next = 8;
    // The list's values are not kept, but they decide how many codes follow: once next is 0, the
    // remaining entries take no bits. A first code of 16 means -8, so next is 0 and the list ends
    // after one code.
    for (int j = 0; j < size && reader.Ok(); ++j) {
        if (next != 0) {
            // A signed Exp-Golomb delta.
            const std::uint32_t code = reader.Golomb();
            // Odd codes are positive and even ones negative: 3 gives 2, 4 gives -2.
            const int delta = (code & 1) ? int((code + 1) / 2) : -int(code / 2);
            next = (last + delta + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
}

// The bit position of num_units_in_tick in a sequence parameter set (NAL header byte included),
// where its timing is present.
std::optional<std::size_t> TimingPosition(const Bytes& raw)
{
    BitReader reader(raw);
    reader.Bits(8); // NAL header
    const std::uint32_t profile = reader.Bits(8);
    reader.Bits(16); // constraints, level
    reader.Golomb(); // id
    static const std::uint32_t highProfiles[] = { 100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135 };
    // Only these profiles carry the chroma, bit depth and scaling fields. Reading them for another
    // profile, or skipping them here, would shift each later field.
    if (std::find(std::begin(highProfiles), std::end(highProfiles), profile) != std::end(highProfiles)) {
        const std::uint32_t chroma = reader.Golomb();
        if (chroma == 3) {
            reader.Bit();
        }
        reader.Golomb();
        reader.Golomb();
        reader.Bit();
        if (reader.Bit()) {
            // The first six lists have 16 entries, the others 64; full chroma (3) has six of the
            // long ones instead of two.
            for (int i = 0; i < (chroma != 3 ? 8 : 12); ++i) {
                if (reader.Bit()) {
                    SkipScalingList(reader, i < 6 ? 16 : 64);
                }
            }
        }
    }
    reader.Golomb(); // log2 of the largest frame number
    const std::uint32_t order = reader.Golomb();
    if (order == 0) {
        reader.Golomb();
    } else if (order == 1) {
        reader.Bit();
        reader.SignedGolomb();
        reader.SignedGolomb();
        const std::uint32_t cycle = reader.Golomb();
        // The standard allows at most 255 entries, while a damaged count could run to billions;
        // the limit ends the loop.
        for (std::uint32_t i = 0; i < cycle && i < 256; ++i) {
            reader.SignedGolomb();
        }
    }
    reader.Golomb(); // reference frames
    reader.Bit();
    reader.Golomb(); // width
    reader.Golomb(); // height
    // A clear bit means the stream may code fields, and then one more flag follows.
    if (!reader.Bit()) {
        reader.Bit();
    }
    reader.Bit();
    if (reader.Bit()) {
        for (int i = 0; i < 4; ++i) {
            reader.Golomb();
        }
    }
    if (!reader.Bit()) {
        return std::nullopt; // no usability information
    }
    // The 8 bits are read only if the flag before them is set. The value 255 means the aspect
    // ratio is written out as two 16-bit numbers.
    if (reader.Bit() && reader.Bits(8) == 255) {
        reader.Bits(32);
    }
    if (reader.Bit()) {
        reader.Bit();
    }
    if (reader.Bit()) {
        reader.Bits(5);
        if (reader.Bit()) {
            reader.Bits(24);
        }
    }
    if (reader.Bit()) {
        reader.Golomb();
        reader.Golomb();
    }
    // 65 bits are the tick count, the time scale and the fixed-rate flag after them. Ok() is asked
    // as well, because bits past the end read as plain zeros.
    if (!reader.Bit() || !reader.Ok() || reader.Position() + 65 > raw.size() * 8) {
        return std::nullopt;
    }
    return reader.Position();
}

// Rewrites the parameter set in [begin, end) in place; false where its timing is absent or every
// timing of the rate needs more escaping bytes (which would move everything after it).
bool RewriteSps(Bytes& bytes, std::size_t begin, std::size_t end, double rate)
{
    const Bytes nal(
        bytes.begin() + static_cast<std::ptrdiff_t>(begin), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    Bytes raw = Unescape(nal);
    const std::optional<std::size_t> timing = TimingPosition(raw);
    if (!timing) {
        return false;
    }
    BitReader reader(raw);
    // The reader cannot jump, so it reads its way there: for position 83, 3 bits and then 10 whole
    // bytes.
    reader.Bits(static_cast<int>(*timing % 8));
    for (std::size_t skipped = 0; skipped < *timing / 8; ++skipped) {
        reader.Bits(8);
    }
    // A stated tick of 0 would make each product below 0, so 1 takes its place.
    const std::uint32_t tick = std::max<std::uint32_t>(1, reader.Bits(32));
    // Two ticks a picture for progressive video.
    Bytes changed;
    // Multiplying both numbers by the same factor keeps the rate but changes the bytes, so a later
    // factor may need fewer escaping bytes. With tick 1 and rate 125 the pairs are 1 and 250, 2
    // and 500, and so on.
    for (std::uint32_t factor = 1; factor <= 1000; ++factor) {
        const double units = double(tick) * factor;
        const double scale = std::round(2.0 * rate * units);
        // Both fields have 32 bits, and larger factors only make them larger, so the search ends
        // here. At a rate of 90000, units can be 23860 at most.
        if (units > 4294967295.0 || scale > 4294967295.0 || scale < 1) {
            break;
        }
        // Starts again from the unchanged set, so that no bits of an earlier factor are left.
        changed.assign(raw.begin(), raw.end());
        WriteBits(changed, *timing, 32, static_cast<std::uint32_t>(units));
        WriteBits(changed, *timing + 32, 32, static_cast<std::uint32_t>(scale));
        // Zero bytes after a parameter set's last bit are allowed and read past, so a set that
        // needs fewer escaping bytes than before keeps its length that way.
        Bytes escaped = Escape(changed);
        if (escaped.size() <= nal.size()) {
            escaped.resize(nal.size(), 0);
            std::copy(escaped.begin(), escaped.end(), bytes.begin() + static_cast<std::ptrdiff_t>(begin));
            return true;
        }
    }
    return false;
}

std::string RewriteH264(Bytes& bytes, double rate)
{
    int rewritten = 0;
    // In-band parameter sets behind start codes (transport and elementary streams). MP4, Matroska
    // and FLV hold their pictures with lengths in front, which may look like a start code.
    const bool lengthPrefixed = MatchesAt(bytes, 4, { 'f', 't', 'y', 'p' })
        || MatchesAt(bytes, 0, { 0x1a, 0x45, 0xdf, 0xa3 }) || MatchesAt(bytes, 0, { 'F', 'L', 'V' });
    for (std::size_t at = 0; !lengthPrefixed && at + 4 < bytes.size(); ++at) {
        if (bytes[at] != 0 || bytes[at + 1] != 0 || bytes[at + 2] != 1) {
            continue;
        }
        const std::size_t begin = at + 3;
        // The byte after the start code must have type 7, its top bit clear and a reference value
        // that is not zero: 0x67 passes, 0x07 does not.
        if ((bytes[begin] & 0x9f) != 0x07 || (bytes[begin] & 0x60) == 0) {
            continue;
        }
        std::size_t end = begin + 1;
        // Escaping keeps two zeros followed by 0, 1 or 2 out of a parameter set, so such a run
        // marks its end.
        while (end + 2 < bytes.size() && !(bytes[end] == 0 && bytes[end + 1] == 0 && bytes[end + 2] <= 2)) {
            ++end;
        }
        rewritten += RewriteSps(bytes, begin, std::min(end, bytes.size()), rate) ? 1 : 0;
        // The loop's own step then lands on end, where the next start code may begin.
        at = end - 1;
    }
    // Decoder configuration records (MP4's avcC box, Matroska's codec private data): version 1,
    // the profile and level, the length size, the count of parameter sets, then each with its length.
    for (std::size_t at = 0; at + 9 < bytes.size(); ++at) {
        // The record has no unique signature, so several fixed bits are checked together: the
        // reserved ones set, at least one parameter set, type 7 in its first byte, and the profile
        // after it equal to the record's own.
        if (bytes[at] != 1 || (bytes[at + 4] & 0xfc) != 0xfc || (bytes[at + 5] & 0xe0) != 0xe0
            || (bytes[at + 5] & 0x1f) == 0 || (bytes[at + 8] & 0x1f) != 7 || bytes[at + 9] != bytes[at + 1]) {
            continue;
        }
        const std::size_t length = std::size_t(bytes[at + 6]) << 8 | bytes[at + 7];
        // A length that runs past the file shows the match was chance or the file is cut, and it
        // is passed over.
        if (at + 8 + length <= bytes.size()) {
            rewritten += RewriteSps(bytes, at + 8, at + 8 + length, rate) ? 1 : 0;
        }
    }
    return rewritten > 0 ? "timing of " + std::to_string(rewritten) + " H.264 parameter sets set to " + RateText(rate)
                         : std::string();
}

// --- MPEG-1/2 video -----------------------------------------------------------------------------

std::string RewriteMpegVideo(Bytes& bytes, double rate)
{
    static const double rates[] = { 0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60 };
    // Only eight rates can be stated, so the nearest one is taken; on a tie the lower code stays.
    // Any rate above 60, such as 169, becomes code 8, which is 60.
    int code = 1;
    for (int i = 1; i < 9; ++i) {
        if (std::abs(rates[i] - rate) < std::abs(rates[code] - rate)) {
            code = i;
        }
    }
    // Only a program stream or a bare video stream: elsewhere the same bytes may be a length.
    if (!MatchesAt(bytes, 0, { 0, 0, 1, 0xba }) && !MatchesAt(bytes, 0, { 0, 0, 1, 0xb3 })) {
        return {};
    }
    int rewritten = 0;
    for (std::size_t at = 0; at + 8 <= bytes.size(); ++at) {
        if (MatchesAt(bytes, at, { 0, 0, 1, 0xb3 })) {
            // The byte holds the aspect ratio in its high half, which is kept, and the rate code
            // in its low half: 0x34 becomes 0x38 for code 8.
            bytes[at + 7] = static_cast<std::uint8_t>((bytes[at + 7] & 0xf0) | code);
            ++rewritten;
        }
    }
    // Names the rate of the chosen code, which may differ from the one asked for.
    return rewritten > 0
        ? "rate code of " + std::to_string(rewritten) + " MPEG sequence headers set to " + RateText(rates[code])
        : std::string();
}

// --- Matroska -----------------------------------------------------------------------------------

std::string RewriteMatroska(Bytes& bytes, double rate)
{
    if (!MatchesAt(bytes, 0, { 0x1a, 0x45, 0xdf, 0xa3 })) {
        return {};
    }
    // The tracks come before the first cluster; past it the same bytes are just picture data.
    static const std::uint8_t cluster[] = { 0x1f, 0x43, 0xb6, 0x75 };
    // Without a cluster the search gives the end, and then the whole file is looked through.
    const std::size_t limit = static_cast<std::size_t>(
        std::search(bytes.begin(), bytes.end(), std::begin(cluster), std::end(cluster)) - bytes.begin());
    // Matroska states the time one picture lasts in nanoseconds: 125 a second gives 8000000.
    const double nanoseconds = std::round(1e9 / rate);
    int rewritten = 0;
    for (std::size_t at = 0; at + 4 < limit; ++at) {
        // The element's id, then its size in one byte: 0x81 to 0x88 stand for 1 to 8 bytes of
        // value.
        if (!MatchesAt(bytes, at, { 0x23, 0xe3, 0x83 }) || bytes[at + 3] < 0x81 || bytes[at + 3] > 0x88) {
            continue;
        }
        const int width = bytes[at + 3] & 0x0f;
        // The number has to fit the bytes the element already has, since widening it would move
        // what follows. 8000000 fits in 3 bytes but not in 2, so a 2-byte element is left alone.
        // Eight bytes need no test.
        if (at + 4 + width > bytes.size() || (width < 8 && nanoseconds >= std::ldexp(1.0, 8 * width))) {
            continue;
        }
        const auto value = static_cast<std::uint64_t>(nanoseconds);
        for (int i = 0; i < width; ++i) {
            bytes[at + 4 + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
        }
        ++rewritten;
    }
    return rewritten > 0 ? "default duration of " + std::to_string(rewritten) + " Matroska tracks set to "
            + RateText(rate) + " pictures a second"
                         : std::string();
}

// --- ASF ----------------------------------------------------------------------------------------

const std::uint8_t AsfHeader[]
    = { 0x30, 0x26, 0xb2, 0x75, 0x8e, 0x66, 0xcf, 0x11, 0xa6, 0xd9, 0x00, 0xaa, 0x00, 0x62, 0xce, 0x6c };
const std::uint8_t AsfFileProperties[]
    = { 0xa1, 0xdc, 0xab, 0x8c, 0x47, 0xa9, 0xcf, 0x11, 0x8e, 0xe4, 0x00, 0xc0, 0x0c, 0x20, 0x53, 0x65 };
const std::uint8_t AsfStreamProperties[]
    = { 0x91, 0x07, 0xdc, 0xb7, 0xb7, 0xa9, 0xcf, 0x11, 0x8e, 0xe6, 0x00, 0xc0, 0x0c, 0x20, 0x53, 0x65 };
const std::uint8_t AsfVideoMedia[]
    = { 0xc0, 0xef, 0x19, 0xbc, 0x4d, 0x5b, 0xcf, 0x11, 0xa8, 0xfd, 0x00, 0x80, 0x5f, 0x5c, 0x44, 0x2b };

bool GuidAt(const Bytes& bytes, std::size_t at, const std::uint8_t (&guid)[16])
{
    return at + 16 <= bytes.size() && std::equal(std::begin(guid), std::end(guid), bytes.begin() + at);
}

// Turns a two-bit length type of ASF into bytes: 0 means the field is absent and 3 means four
// bytes. Higher bits are masked off, so callers can pass shifted flags as they are.
int FieldWidth(int type)
{
    static const int widths[] = { 0, 1, 2, 4 };
    return widths[type & 3];
}

// Where the presentation times of the video's payloads lie, packet by packet.
std::vector<std::size_t> AsfVideoTimes(const Bytes& bytes)
{
    // Works in two passes: the header's objects give the packet size and the video's stream
    // number, then each packet is walked payload by payload. Without both values the packets
    // cannot be read and the list stays empty.
    std::vector<std::size_t> times;
    if (!GuidAt(bytes, 0, AsfHeader) || bytes.size() < 30) {
        return times;
    }
    const std::uint64_t headerSize = ReadLittle(bytes, 16, 8);
    std::size_t packetSize = 0;
    int videoStream = -1;
    for (std::size_t at = 30; at + 24 <= headerSize && at + 24 <= bytes.size();) {
        const std::uint64_t size = ReadLittle(bytes, at + 16, 8);
        // An object's id and size alone take 24 bytes; a size of 0 would hold the walk at the same
        // object forever.
        if (size < 24 || at + size > bytes.size()) {
            break;
        }
        if (GuidAt(bytes, at, AsfFileProperties) && size >= 100) {
            packetSize = ReadLittle(bytes, at + 96, 4);
        } else if (GuidAt(bytes, at, AsfStreamProperties) && size >= 74 && GuidAt(bytes, at + 24, AsfVideoMedia)) {
            // The low 7 bits are the stream's number. If several video streams are listed, the
            // last one counts.
            videoStream = static_cast<int>(ReadLittle(bytes, at + 72, 2) & 0x7f);
        }
        at += size;
    }
    if (packetSize == 0 || videoStream < 0) {
        return times;
    }
    // The data object's own header: its id, size, file id, packet count and two reserved bytes.
    for (std::size_t packet = headerSize + 50; packet + packetSize <= bytes.size(); packet += packetSize) {
        const std::size_t end = packet + packetSize;
        std::size_t at = packet;
        // The top bit announces error correction data, whose length is in the low four bits; it is
        // stepped over with its own first byte.
        if (bytes[at] & 0x80) {
            at += 1 + (bytes[at] & 0x0f);
        }
        if (at + 2 > end) {
            continue;
        }
        const int lengths = bytes[at];
        const int properties = bytes[at + 1];
        at += 2;
        // The packet length and sequence fields come before the padding length, whose place is
        // kept because its value is needed only for a single payload.
        at += FieldWidth(lengths >> 5) + FieldWidth(lengths >> 1);
        const std::size_t paddingAt = at;
        at += FieldWidth(lengths >> 3);
        at += 6; // send time, duration
        const bool multiple = lengths & 1;
        int count = 1;
        int payloadLengthType = 0;
        if (multiple) {
            if (at >= end) {
                continue;
            }
            // The low six bits count the payloads, the top two give the width of each payload's
            // length field.
            count = bytes[at] & 0x3f;
            payloadLengthType = bytes[at] >> 6;
            ++at;
        }
        const std::size_t padding
            = FieldWidth(lengths >> 3) ? ReadLittle(bytes, paddingAt, FieldWidth(lengths >> 3)) : 0;
        for (int payload = 0; payload < count && at < end; ++payload) {
            // The top bit marks a key frame and is no part of the stream's number.
            const int stream = bytes[at] & 0x7f;
            at += 1 + FieldWidth(properties >> 4) + FieldWidth(properties >> 2);
            const int replicatedWidth = FieldWidth(properties);
            if (at + replicatedWidth > end) {
                break;
            }
            const std::uint64_t replicated = replicatedWidth ? ReadLittle(bytes, at, replicatedWidth) : 0;
            at += replicatedWidth;
            if (replicated == 1 || at + replicated > end) {
                break; // compressed payloads hold their times elsewhere
            }
            // The replicated data begins with the picture's size in 4 bytes, then its time in 4
            // bytes, so fewer than 8 hold no time.
            if (stream == videoStream && replicated >= 8) {
                times.push_back(at + 4);
            }
            at += replicated;
            std::uint64_t length = 0;
            if (multiple) {
                const int width = FieldWidth(payloadLengthType);
                if (at + width > end) {
                    break;
                }
                length = ReadLittle(bytes, at, width);
                at += width;
            } else {
                // A single payload states no length: it fills the packet up to the padding.
                // Padding larger than the rest is cut to it, so that the length cannot wrap below
                // zero.
                length = end - at - std::min<std::size_t>(padding, end - at);
            }
            at += length;
        }
    }
    return times;
}

std::string RewriteAsf(Bytes& bytes, double rate)
{
    const std::vector<std::size_t> places = AsfVideoTimes(bytes);
    std::vector<std::uint32_t> times;
    for (std::size_t place : places) {
        times.push_back(static_cast<std::uint32_t>(ReadLittle(bytes, place, 4)));
    }
    // A picture split over several payloads repeats its time, and pictures may be stored out of
    // showing order, so steps are taken between sorted, distinct times.
    std::vector<std::uint32_t> distinct = times;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < 3) {
        return {};
    }
    std::vector<std::uint32_t> steps;
    for (std::size_t i = 1; i < distinct.size(); ++i) {
        steps.push_back(distinct[i] - distinct[i - 1]);
    }
    // The middle step is hardly moved by a few gaps or odd times. Times of 0, 40, 80 and 120 ms
    // give a step of 40, so 25 pictures a second are shown.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), steps.end());
    const double shown = 1000.0 / std::max<std::uint32_t>(1, steps[steps.size() / 2]);
    const double factor = rate / shown;
    // Times are only ever drawn closer; a wanted rate at or below the shown one changes nothing.
    if (factor <= 1.0) {
        return {};
    }
    // About as many pictures as libavformat looks at for the rate; the rest keep their times.
    const std::size_t squeezed = std::min<std::size_t>(distinct.size() - 1, 24);
    const std::uint32_t first = distinct.front();
    const std::uint32_t last = distinct[squeezed];
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Each time keeps its share of the distance from the first. From 25 to 125 a second the
        // factor is 5, so 40, 80 and 120 become 8, 16 and 24. All payloads of a picture get the
        // same new time.
        if (times[i] <= last) {
            WriteLittle(
                bytes, places[i], 4, first + static_cast<std::uint32_t>(std::llround((times[i] - first) / factor)));
        }
    }
    return "times of the first " + std::to_string(squeezed + 1) + " ASF pictures squeezed to " + RateText(rate)
        + " a second";
}

} // namespace

std::string RewriteDeclaredRate(std::vector<std::uint8_t>& bytes, double picturesPerSecond)
{
    // Written this way round so that NaN is turned away along with zero and negative rates.
    if (!(picturesPerSecond > 0)) {
        return {};
    }
    if (GuidAt(bytes, 0, AsfHeader)) {
        return RewriteAsf(bytes, picturesPerSecond);
    }
    std::vector<std::string> done;
    // Each rewriter checks for its own format, so several may act on one file: an FLV file can
    // have its metadata and its H.264 timing changed, and the two texts are joined with a
    // semicolon.
    for (auto rewrite : { RewriteFlv, RewriteMatroska, RewriteH264, RewriteMpegVideo }) {
        const std::string what = rewrite(bytes, picturesPerSecond);
        if (!what.empty()) {
            done.push_back(what);
        }
    }
    std::string description;
    for (const std::string& what : done) {
        description += (description.empty() ? "" : "; ") + what;
    }
    return description;
}

} // namespace Fuzz
} // namespace Zelmar
