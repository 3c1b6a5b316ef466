/*
 * Finds the size a picture file states in its own headers, without decoding any pixels. The public
 * Largest looks at the first twelve bytes, picks the parser for that kind of file and hands it a
 * Bytes object, through which the parsers do their reading with a bounds check. Containers go
 * further: Icon and AppleIcon walk their entries, pass embedded pictures to the PNG, bitmap or
 * JPEG 2000 parsers and keep the size with the most pixels. An empty result means that the headers
 * gave no usable size; BoundedPictureReader then relies on what Qt's reader states.
 */
#include "media/MediaData/PictureHeader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Zelmar {
namespace Proc {

namespace {

using Size = PictureHeader::Size;

// Only so many entries, segments and boxes are looked at: a file of nothing but them says nothing
// more by being read to its end.
constexpr int MaxEntries = 65535;
constexpr int MaxSegments = 4096;
constexpr int MaxBoxes = 64;

const std::uint8_t PngMagic[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
const std::uint8_t Jp2Magic[12] = { 0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n' };
const std::uint8_t CodestreamMagic[4] = { 0xff, 0x4f, 0xff, 0x51 };

// Bounded access to the file. It keeps a reference to the reader function, so that function must
// outlive it; both live only for one call of Largest.
class Bytes {
public:
    Bytes(const PictureHeader::Reader& read, std::uint64_t size)
        : m_read(read)
        , m_size(size)
    {
    }
    std::uint64_t Size() const { return m_size; }
    bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t length) const
    {
        // The offset is tested first so that the subtraction cannot wrap. With 100 bytes, a read
        // of 20 at 90 fails because only 10 are left. A short read fails too, so after a success
        // the whole buffer is filled.
        return offset <= m_size && length <= m_size - offset && m_read(offset, out, length) == length;
    }

private:
    const PictureHeader::Reader& m_read;
    std::uint64_t m_size;
};

std::uint32_t Be16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 8 | p[1];
}
std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t Le16(const std::uint8_t* p)
{
    return std::uint32_t(p[1]) << 8 | p[0];
}
std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// The one gate for sizes: zero, negative and over-large sides give no size. It takes 64-bit values
// so that an unsigned 0xffffffff arrives as 4294967295 and is refused, where an int would have
// turned it into -1.
std::optional<Size> Made(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max()
        || height > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return Size { int(width), int(height) };
}

// An empty size leaves the result as it was, so one damaged entry does not discard what the others
// gave. Between equal pixel counts the first stays.
void KeepLarger(std::optional<Size>& largest, const std::optional<Size>& size)
{
    if (size && (!largest || size->Pixels() > largest->Pixels())) {
        largest = size;
    }
}

bool Starts(const std::uint8_t* head, std::size_t available, const std::uint8_t* magic, std::size_t length)
{
    return available >= length && std::memcmp(head, magic, length) == 0;
}

// Reads the header chunk of a PNG starting at any offset, since icons embed them. The callers have
// already matched the 8-byte signature; here the chunk name at 12 is checked, then width and
// height follow at 16 and 20.
std::optional<Size> Png(const Bytes& bytes, std::uint64_t at)
{
    std::uint8_t head[24];
    if (!bytes.Read(at, head, sizeof head) || std::memcmp(head + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    return Made(Be32(head + 16), Be32(head + 20));
}

// Walks the marker segments until a frame header turns up, because metadata and tables of varying
// length come before it.
std::optional<Size> Jpeg(const Bytes& bytes)
{
    std::uint64_t at = 2;
    for (int segment = 0; segment < MaxSegments; ++segment) {
        std::uint8_t marker[2];
        if (!bytes.Read(at, marker, 2) || marker[0] != 0xff) {
            return std::nullopt;
        }
        // Only one byte is skipped, so the second 0xff can be the start of the real marker.
        if (marker[1] == 0xff) {
            // A fill byte before the marker.
            ++at;
            continue;
        }
        const std::uint8_t code = marker[1];
        // These markers stand alone without a length field; reading one would take the next marker
        // for a length.
        if (code == 0x01 || (code >= 0xd0 && code <= 0xd7)) {
            at += 2;
            continue;
        }
        if (code == 0xd9 || code == 0xda) {
            // The picture's data begins, or the file ends, before any frame header.
            return std::nullopt;
        }
        // Two bytes of length, one of sample precision, then height before width, two bytes each.
        std::uint8_t segmentHead[7];
        if (!bytes.Read(at + 2, segmentHead, sizeof segmentHead)) {
            return std::nullopt;
        }
        const std::uint32_t length = Be16(segmentHead);
        // The length counts its own two bytes, so a smaller one is malformed. A length of 16 moves
        // the position on by 18, marker included.
        if (length < 2) {
            return std::nullopt;
        }
        // The range 0xc0 to 0xcf holds the frame headers, except for 0xc4, 0xc8 and 0xcc, which
        // are other segments and carry no size.
        const bool frame = code >= 0xc0 && code <= 0xcf && code != 0xc4 && code != 0xc8 && code != 0xcc;
        if (frame) {
            return Made(Be16(segmentHead + 5), Be16(segmentHead + 3));
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// Starts from the logical screen and goes on to the first frame, stepping over the extensions
// before it. If the blocks end early or are not recognised, the size known so far is returned.
std::optional<Size> Gif(const Bytes& bytes)
{
    std::uint8_t screen[13];
    if (!bytes.Read(0, screen, sizeof screen)) {
        return std::nullopt;
    }
    std::int64_t width = Le16(screen + 6);
    std::int64_t height = Le16(screen + 8);
    // Frames are cut to the logical screen; only one that states none takes its first frame's.
    std::uint64_t at = 13;
    if (screen[10] & 0x80) {
        // The global colour table has three bytes per colour and 2^(n+1) colours, n being the low
        // three bits. For n = 7 that is 3 << 8 = 768 bytes to skip.
        at += 3u << ((screen[10] & 7) + 1);
    }
    for (int block = 0; block < MaxSegments; ++block) {
        std::uint8_t kind[1];
        if (!bytes.Read(at, kind, 1)) {
            break;
        }
        if (kind[0] == 0x2c) {
            std::uint8_t image[8];
            if (bytes.Read(at + 1, image, sizeof image)) {
                // The far edge of the frame counts, not just its width: on a screen 10 wide, a
                // frame 8 wide placed at 4 gives 12.
                width = std::max<std::int64_t>(width, Le16(image) + std::int64_t(Le16(image + 4)));
                height = std::max<std::int64_t>(height, Le16(image + 2) + std::int64_t(Le16(image + 6)));
            }
            break;
        }
        if (kind[0] != 0x21) {
            break;
        }
        // An extension: its label, then sub-blocks up to an empty one.
        at += 2;
        for (int sub = 0;; ++sub) {
            std::uint8_t length[1];
            if (sub >= MaxSegments || !bytes.Read(at, length, 1)) {
                return Made(width, height);
            }
            // A sub-block is its length byte plus that many bytes, so a length of 11 moves on by
            // 12. The empty one is stepped over before the loop ends.
            at += 1 + length[0];
            if (length[0] == 0) {
                break;
            }
        }
    }
    return Made(width, height);
}

std::optional<Size> Bmp(const Bytes& bytes)
{
    std::uint8_t head[26];
    if (!bytes.Read(0, head, sizeof head)) {
        return std::nullopt;
    }
    // The 12-byte form of the bitmap header has 16-bit sides; the longer forms have signed 32-bit
    // ones.
    if (Le32(head + 14) == 12) {
        return Made(Le16(head + 18), Le16(head + 20));
    }
    // A negative height means rows stored top down. It is widened before the sign is dropped, so
    // the lowest 32-bit value becomes 2147483648 and is refused by Made instead of overflowing.
    const std::int64_t height = std::int32_t(Le32(head + 22));
    return Made(std::int32_t(Le32(head + 18)), std::llabs(height));
}

// An icon's picture: a PNG, or a device-independent bitmap with no file header of its own, whose
// height counts its mask too.
std::optional<Size> IconPicture(const Bytes& bytes, std::uint64_t at)
{
    std::uint8_t head[24];
    if (!bytes.Read(at, head, sizeof head)) {
        return std::nullopt;
    }
    if (Starts(head, sizeof head, PngMagic, sizeof PngMagic)) {
        return Png(bytes, at);
    }
    if (Le32(head) == 12) {
        return Made(Le16(head + 4), Le16(head + 6));
    }
    // The stated height is used as it stands: a 32x32 icon whose header says 64 with the mask
    // counts as 32x64.
    return Made(std::int32_t(Le32(head + 4)), std::llabs(std::int64_t(std::int32_t(Le32(head + 8)))));
}

// Goes through the 16-byte directory entries after the 6-byte head and keeps the largest size
// found. A directory cut short ends the loop, and the entries before the cut still count.
std::optional<Size> Icon(const Bytes& bytes)
{
    std::uint8_t head[6];
    if (!bytes.Read(0, head, sizeof head)) {
        return std::nullopt;
    }
    const int count = int(Le16(head + 4));
    std::optional<Size> largest;
    for (int entry = 0; entry < std::min(count, MaxEntries); ++entry) {
        std::uint8_t directory[16];
        if (!bytes.Read(6 + 16 * std::uint64_t(entry), directory, sizeof directory)) {
            break;
        }
        // What the directory says, 0 standing for 256, counts too: a picture that cannot be read
        // takes no more than that.
        KeepLarger(largest, Made(directory[0] ? directory[0] : 256, directory[1] ? directory[1] : 256));
        // The last four bytes of an entry are the picture's offset from the start of the file.
        KeepLarger(largest, IconPicture(bytes, Le32(directory + 12)));
    }
    return largest;
}

// The picture of a JPEG 2000 file: the image header inside its header box, or the size of a bare
// code stream.
std::optional<Size> Jpeg2000(const Bytes& bytes, std::uint64_t at, std::uint64_t end)
{
    std::uint8_t head[24];
    if (!bytes.Read(at, head, sizeof head)) {
        return std::nullopt;
    }
    if (Starts(head, sizeof head, CodestreamMagic, sizeof CodestreamMagic)) {
        // The code stream gives the far corner of its grid and the picture's offset in it: 1000
        // with an offset of 200 is 800 wide. The signed 64-bit difference goes negative when the
        // offset is the larger, and Made refuses it.
        const std::int64_t width = std::int64_t(Be32(head + 8)) - Be32(head + 16);
        const std::int64_t height = std::int64_t(Be32(head + 12)) - Be32(head + 20);
        return Made(width, height);
    }
    std::uint64_t box = at;
    bool inHeader = false;
    for (int n = 0; n < MaxBoxes && box + 8 <= end; ++n) {
        std::uint8_t boxHead[16];
        if (!bytes.Read(box, boxHead, 8)) {
            return std::nullopt;
        }
        // A length of 1 says that the real 64-bit length follows the name, making the box head 16
        // bytes; 0 says that the box runs to the end.
        std::uint64_t length = Be32(boxHead);
        std::uint64_t data = box + 8;
        if (length == 1) {
            if (!bytes.Read(box + 8, boxHead + 8, 8)) {
                return std::nullopt;
            }
            length = std::uint64_t(Be32(boxHead + 8)) << 32 | Be32(boxHead + 12);
            data += 8;
        } else if (length == 0) {
            length = end - box;
        }
        // The length includes the box head, so one below 8, or 16 in the long form, is malformed.
        if (length < data - box) {
            return std::nullopt;
        }
        if (std::memcmp(boxHead + 4, "jp2h", 4) == 0) {
            // A box of boxes: the image header is among them.
            inHeader = true;
            // The walk goes into this box instead of past it, and the end is drawn in so that only
            // its children are looked at.
            end = std::min(end, box + length);
            box = data;
            continue;
        }
        // The image header counts only once the header box has been entered. It holds the height
        // first, then the width.
        if (inHeader && std::memcmp(boxHead + 4, "ihdr", 4) == 0) {
            std::uint8_t size[8];
            if (!bytes.Read(data, size, sizeof size)) {
                return std::nullopt;
            }
            return Made(Be32(size + 4), Be32(size));
        }
        box += length;
    }
    return std::nullopt;
}

// The side of the square raw icons of Apple's standard types; the other types hold PNG or JPEG
// 2000 pictures, or no picture at all.
int RawIconSide(const std::uint8_t* type)
{
    static const std::array<std::pair<const char*, int>, 21> sides = { {
        { "ICON", 32 },
        { "ICN#", 32 },
        { "icm#", 16 },
        { "icm4", 16 },
        { "icm8", 16 },
        { "ics#", 16 },
        { "ics4", 16 },
        { "ics8", 16 },
        { "is32", 16 },
        { "s8mk", 16 },
        { "icl4", 32 },
        { "icl8", 32 },
        { "il32", 32 },
        { "l8mk", 32 },
        { "ich#", 48 },
        { "ich4", 48 },
        { "ich8", 48 },
        { "ih32", 48 },
        { "h8mk", 48 },
        { "it32", 128 },
        { "t8mk", 128 },
    } };
    for (const auto& [name, side] : sides) {
        if (std::memcmp(type, name, 4) == 0) {
            return side;
        }
    }
    // The newer types hold either a PNG or raw pixels of their nominal side.
    static const std::array<std::pair<const char*, int>, 14> nominal = { {
        { "icp4", 16 },
        { "icp5", 32 },
        { "icp6", 64 },
        { "ic07", 128 },
        { "ic08", 256 },
        { "ic09", 512 },
        { "ic10", 1024 },
        { "ic11", 32 },
        { "ic12", 64 },
        { "ic13", 256 },
        { "ic14", 512 },
        { "ic04", 16 },
        { "ic05", 32 },
        { "icsb", 36 },
    } };
    for (const auto& [name, side] : nominal) {
        if (std::memcmp(type, name, 4) == 0) {
            return side;
        }
    }
    return 0;
}

// Walks the entries of an Apple icon file. The content decides first: PNG and JPEG 2000 data are
// measured by their own headers, and only other data gets the side its type name implies.
std::optional<Size> AppleIcon(const Bytes& bytes)
{
    std::uint8_t head[8];
    if (!bytes.Read(0, head, sizeof head)) {
        return std::nullopt;
    }
    // The length stated in the file may exceed what is there, so the smaller of the two ends the
    // walk.
    const std::uint64_t end = std::min<std::uint64_t>(bytes.Size(), Be32(head + 4));
    std::optional<Size> largest;
    std::uint64_t at = 8;
    for (int entry = 0; entry < MaxEntries && at + 8 <= end; ++entry) {
        std::uint8_t entryHead[8];
        if (!bytes.Read(at, entryHead, sizeof entryHead)) {
            break;
        }
        const std::uint64_t length = Be32(entryHead + 4);
        // An entry's length includes its 8-byte head; a length of 0 would keep the walk in the
        // same place.
        if (length < 8) {
            break;
        }
        std::uint8_t data[12];
        const std::uint64_t dataAt = at + 8;
        // The signature test needs 12 bytes of data, so an entry shorter than 20 bytes goes
        // straight to the type table.
        const bool readable = length >= 8 + sizeof data && bytes.Read(dataAt, data, sizeof data);
        if (readable && Starts(data, sizeof data, PngMagic, sizeof PngMagic)) {
            KeepLarger(largest, Png(bytes, dataAt));
        } else if (readable
            && (Starts(data, sizeof data, Jp2Magic, sizeof Jp2Magic)
                || Starts(data, sizeof data, CodestreamMagic, sizeof CodestreamMagic))) {
            KeepLarger(largest, Jpeg2000(bytes, dataAt, std::min(end, at + length)));
        } else if (const int side = RawIconSide(entryHead)) {
            KeepLarger(largest, Made(side, side));
        }
        at += length;
    }
    return largest;
}

// The first picture of a TIFF file, the one readers decode: the size its first directory gives.
std::optional<Size> Tiff(const Bytes& bytes, bool big)
{
    std::uint8_t head[8];
    if (!bytes.Read(0, head, sizeof head)) {
        return std::nullopt;
    }
    // The byte order mark at the start of the file holds for every number in it, so the two
    // readers are chosen once here.
    const auto u16 = [big](const std::uint8_t* p) { return big ? Be16(p) : Le16(p); };
    const auto u32 = [big](const std::uint8_t* p) { return big ? Be32(p) : Le32(p); };
    const std::uint64_t directory = u32(head + 4);
    std::uint8_t count[2];
    if (!bytes.Read(directory, count, sizeof count)) {
        return std::nullopt;
    }
    std::int64_t width = 0;
    std::int64_t height = 0;
    const int entries = int(u16(count));
    for (int entry = 0; entry < std::min(entries, MaxSegments); ++entry) {
        std::uint8_t field[12];
        // The directory is a 2-byte count followed by 12-byte fields: field 3 begins 2 + 36 = 38
        // bytes in.
        if (!bytes.Read(directory + 2 + 12 * std::uint64_t(entry), field, sizeof field)) {
            break;
        }
        const std::uint32_t tag = u16(field);
        const std::uint32_t type = u16(field + 2);
        // A short (3) sits in the first half of the value field, a long (4) fills it.
        const std::int64_t value = type == 3 ? u16(field + 8) : type == 4 ? u32(field + 8) : 0;
        if (tag == 256) {
            width = value;
        } else if (tag == 257) {
            height = value;
        }
    }
    return Made(width, height);
}

} // namespace

// Tells the kind by content alone, never by file name. Each test checks how many bytes were
// available first, so a file shorter than twelve bytes can still be matched by a short signature.
std::optional<Size> PictureHeader::Largest(const Reader& read, std::uint64_t fileSize)
{
    const Bytes bytes(read, fileSize);
    std::uint8_t head[12] = {};
    const std::size_t available = std::size_t(std::min<std::uint64_t>(fileSize, sizeof head));
    if (!bytes.Read(0, head, available)) {
        return std::nullopt;
    }
    if (Starts(head, available, PngMagic, sizeof PngMagic)) {
        return Png(bytes, 0);
    }
    if (available >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff) {
        return Jpeg(bytes);
    }
    if (available >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
        return Gif(bytes);
    }
    if (available >= 2 && head[0] == 'B' && head[1] == 'M') {
        return Bmp(bytes);
    }
    // Four bytes of 0, 0, 1 or 2, 0 are a weak mark for an icon or cursor, so at least one
    // directory entry is asked for as well.
    if (available >= 6 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0
        && Le16(head + 4) > 0) {
        return Icon(bytes);
    }
    if (available >= 8 && std::memcmp(head, "icns", 4) == 0) {
        return AppleIcon(bytes);
    }
    // The mark contains a zero byte, so it is compared by length and not as a string.
    if (available >= 4 && std::memcmp(head, "II*\0", 4) == 0) {
        return Tiff(bytes, false);
    }
    if (available >= 4 && std::memcmp(head, "MM\0*", 4) == 0) {
        return Tiff(bytes, true);
    }
    if (Starts(head, available, Jp2Magic, sizeof Jp2Magic)
        || Starts(head, available, CodestreamMagic, sizeof CodestreamMagic)) {
        return Jpeg2000(bytes, 0, fileSize);
    }
    return std::nullopt;
}

// The same search over a picture already in memory. The data must stay valid during the call;
// nothing of it is kept afterwards.
std::optional<Size> PictureHeader::Largest(const std::uint8_t* data, std::size_t size)
{
    return Largest(
        [data, size](std::uint64_t offset, std::uint8_t* buffer, std::size_t length) -> std::size_t {
            if (offset >= size) {
                return 0;
            }
            // Near the end fewer bytes than asked for are copied, and the short count makes
            // Bytes::Read fail. The offset was checked above, so the subtraction cannot wrap.
            const std::size_t count = std::min<std::size_t>(length, size - std::size_t(offset));
            std::memcpy(buffer, data + offset, count);
            return count;
        },
        size);
}

} // namespace Proc
} // namespace Zelmar
