/*
 * Generates a DVD-Video folder by muxing one program stream per title, cutting the streams into
 * cells and writing the tables that lead a reader to them. Write checks the spec, finds a title's
 * VOBUs by their navigation packs and spreads them over its cells. Disc addresses exist only once
 * the cells are laid out in one VOB, so that pass fills Vobu::placed and patches the navigation
 * packs, and TitleSet, which reads those addresses, must run after it. The table builders collect
 * big-endian fields in Bytes, start tables on sector bounds through InfoFile and fill in the
 * header's sector pointers last.
 */
#include "DvdFolderWriter.h"

#include "ClipWriter.h"
#include "MediaFixture.h"

extern "C" {
#include <dvdread/ifo_types.h>
}

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Zelmar {
namespace Test {

namespace {

// Addresses in the tables count in this unit, and a pack of the program stream fills exactly one,
// so a byte offset is a sector number times this.
constexpr std::size_t SECTOR = 2048;
constexpr int FPS = 25;
// Where the first-play program chain sits in the video manager's first sector.
constexpr std::size_t FIRST_PLAY_PGC = 0x400;

// Never returns, so callers can run straight on after a failed check without a value of their own
// to return.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error("Cannot generate the DVD folder: " + what);
}

// A growing block of big-endian fields, written at their offsets.
class Bytes {
public:
    // Grows the block first, so fields can be written in any order and the gaps between them read
    // as zero. Only the low eight bits are kept, which the wider writers rely on.
    void Put8(std::size_t at, std::uint32_t value)
    {
        Grow(at + 1);
        m_data[at] = char(value & 0xff);
    }
    // High byte first: 0x1234 is stored as 0x12, 0x34, the mask in Put8 cutting the second value
    // down to 0x34.
    void Put16(std::size_t at, std::uint32_t value)
    {
        Put8(at, value >> 8);
        Put8(at + 1, value);
    }
    void Put32(std::size_t at, std::uint32_t value)
    {
        Put16(at, value >> 16);
        Put16(at + 2, value);
    }
    void PutText(std::size_t at, const std::string& text)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            Put8(at + i, std::uint8_t(text[i]));
        }
    }
    void PutBytes(std::size_t at, const std::string& bytes) { PutText(at, bytes); }
    // Only ever enlarges, so padding to a size that is already exceeded cuts nothing off.
    void Grow(std::size_t size)
    {
        if (m_data.size() < size) {
            m_data.resize(size, '\0');
        }
    }
    std::size_t Size() const { return m_data.size(); }
    // Rounds up: 2048 bytes make 1 sector, 2049 make 2, and an empty block has 0.
    std::uint32_t Sectors() const { return std::uint32_t((m_data.size() + SECTOR - 1) / SECTOR); }
    const std::string& Data() const { return m_data; }

private:
    std::string m_data;
};

// Tables of an information file, each starting on its own sector after the management table.
class InfoFile {
public:
    // Pads the management table to whole sectors. Append keeps it so, which is why the sector
    // count is always also the next free sector.
    explicit InfoFile(Bytes management)
        : m_file(std::move(management))
    {
        m_file.Grow(m_file.Sectors() * SECTOR);
    }
    // Appends the table and answers its first sector.
    std::uint32_t Append(const Bytes& table)
    {
        // Must be taken before the table is added. With one sector in the file, a 100-byte table
        // goes to byte 2048, the answer is 1 and the file grows to 4096 bytes.
        const std::uint32_t sector = m_file.Sectors();
        m_file.PutBytes(std::size_t(sector) * SECTOR, table.Data());
        m_file.Grow(m_file.Sectors() * SECTOR);
        return sector;
    }
    // Gives access to the assembled file, so that pointers can be filled in once the sectors of
    // the appended tables are known.
    Bytes& File() { return m_file; }

private:
    Bytes m_file;
};

// Puts the decimal digits in the two halves of the byte, so 47 becomes 0x47. Holds for 0 to 99
// only.
std::uint8_t Bcd(int value)
{
    return std::uint8_t(((value / 10) << 4) | (value % 10));
}

// A playing time at 25 frames a second: hours, minutes, seconds and frames in BCD, the frame
// byte's two high bits marking the 25 fps rate.
void PutTime(Bytes& bytes, std::size_t at, int frames)
{
    // 1530 frames are 61 whole seconds and 5 frames, stored as 00 01 01 45.
    const int seconds = frames / FPS;
    bytes.Put8(at, Bcd(seconds / 3600));
    bytes.Put8(at + 1, Bcd(seconds / 60 % 60));
    bytes.Put8(at + 2, Bcd(seconds % 60));
    bytes.Put8(at + 3, 0x40 | Bcd(frames % FPS));
}

struct Picture {
    std::uint8_t attributes[2];
};

// MPEG-2, PAL, 4:3, with the picture size code of the disc's frame size.
Picture PictureAttributes(const DvdSpec& spec)
{
    // Stays -1 for a size without a code, which makes the function throw. Write uses that to
    // reject a bad size early.
    int sizeCode = -1;
    if (spec.width == 720 && spec.height == 576) {
        sizeCode = 0;
    } else if (spec.width == 352 && spec.height == 288) {
        sizeCode = 3;
    }
    if (sizeCode < 0) {
        Fail("a PAL disc is 720x576 or 352x288, not " + std::to_string(spec.width) + "x" + std::to_string(spec.height));
    }
    // The size code sits above the two lowest bits of the second byte, so 352x288 gives 3 << 2, or
    // 0x0C.
    return Picture { { 0x53, std::uint8_t(sizeCode << 2) } };
}

// Coding mode and stereo 48 kHz, with the language code present. AC-3 marks its quantisation
// field as all ones.
void PutAudioAttributes(Bytes& bytes, std::size_t at, const DvdSpec& spec, int track)
{
    const std::string& language = spec.audioLanguages[std::size_t(track)];
    const bool ac3 = spec.audioCodec == "ac3";
    // The format fills the top three bits and the language flag sits below it, giving 0x04 for
    // AC-3 and 0x44 for MP2. The next byte has the channel count less one in its low bits, so
    // stereo gives 0xC1 or 0x01.
    bytes.Put8(at, ((ac3 ? 0 : 2) << 5) | (1 << 2));
    bytes.Put8(at + 1, (ac3 ? 0xC0 : 0x00) | (2 - 1));
    // The field has room for two letters; a longer code would run into the bytes behind it.
    bytes.PutText(at + 2, language.substr(0, 2));
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    // A file that could not be opened leaves the stream in a failed state too, so this one check
    // covers both opening and writing.
    if (!out) {
        Fail("cannot write " + path);
    }
}

// Where a navigation pack's PCI packet starts: right after the pack header and the system
// header; 0 when the sector is not a navigation pack.
std::size_t NavigationPciAt(const std::string& sector)
{
    // Reads without a bounds check, so callers have to pass a whole sector. The cast keeps bytes
    // above 0x7F from turning negative in the comparisons.
    const auto byteAt = [&](std::size_t at) { return std::uint8_t(sector[at]); };
    const auto startCode = [&](std::size_t at, std::uint8_t code) {
        return at + 4 <= sector.size() && byteAt(at) == 0 && byteAt(at + 1) == 0 && byteAt(at + 2) == 1
            && byteAt(at + 3) == code;
    };
    if (!startCode(0, 0xBA)) {
        return 0;
    }
    // The pack header has 14 bytes plus the stuffing counted in the low three bits of its last
    // byte.
    const std::size_t systemHeader = 14 + (byteAt(13) & 7);
    if (!startCode(systemHeader, 0xBB)) {
        return 0;
    }
    // Skips the system header's start code and length field (6 bytes) and the length it states.
    // Without stuffing and with a length of 18, the PCI packet starts at 14 + 6 + 18 = 38.
    const std::size_t pci
        = systemHeader + 6 + ((std::size_t(byteAt(systemHeader + 4)) << 8) | byteAt(systemHeader + 5));
    // PCI and DSI packets share the start code 0xBF; the substream byte behind the length tells
    // them apart, 0 being PCI.
    if (!startCode(pci, 0xBF) || pci + 7 > sector.size() || byteAt(pci + 6) != 0x00) {
        return 0;
    }
    return pci;
}

// One title's program stream cut into its VOBUs (first sector of each, in the stream).
struct TitleStream {
    std::string bytes;
    // Ascending, and starting with 0, as MuxTitle makes sure. The end of a VOBU is not kept: it is
    // the next entry or the end of the stream.
    std::vector<std::uint32_t> vobus;
    int frames = 0;
};

// Has ClipWriter encode the title to a scratch file and reads it back whole, so the next title can
// use the same file name.
TitleStream MuxTitle(const DvdSpec& spec, const DvdTitleSpec& title, const std::string& scratch)
{
    VideoSpec clip;
    clip.container = "dvd";
    clip.videoCodec = "mpeg2video";
    clip.width = spec.width;
    clip.height = spec.height;
    clip.fps = FPS;
    clip.seconds = title.seconds;
    // Without languages there are no audio tracks, and the codec is left empty whatever the spec
    // names.
    clip.audioCodec = spec.audioLanguages.empty() ? std::string() : spec.audioCodec;
    clip.audioTracks = int(spec.audioLanguages.size());
    clip.sampleRate = 48000;
    clip.channels = 2;
    const std::string path = scratch + "/title.vob";
    ClipWriter::Write(clip, path);

    TitleStream stream;
    stream.bytes = ReadAll(path);
    stream.frames = title.seconds * FPS;
    // From here on the stream is cut and addressed in sectors, which a partial pack at the end
    // would upset.
    if (stream.bytes.size() % SECTOR != 0) {
        Fail("the program stream is not made of whole packs");
    }
    for (std::size_t sector = 0; sector * SECTOR < stream.bytes.size(); ++sector) {
        if (NavigationPciAt(stream.bytes.substr(sector * SECTOR, SECTOR)) != 0) {
            stream.vobus.push_back(std::uint32_t(sector));
        }
    }
    // Packs ahead of the first navigation pack would belong to no VOBU and be lost when the cells
    // are copied.
    if (stream.vobus.empty() || stream.vobus.front() != 0) {
        Fail("the program stream does not start with a navigation pack");
    }
    return stream;
}

struct Vobu {
    std::uint32_t source = 0; // first sector in the title's stream
    std::uint32_t sectors = 0;
    std::uint32_t placed = 0; // first sector in the title set's VOBs
};

// Needs at least one VOBU, since the address methods read the front and back of the list. They
// give disc addresses only after Write has placed the VOBUs, and First to Last is one unbroken run
// because a cell's VOBUs are copied one after another.
struct Cell {
    int title = 0;
    int number = 0; // 1-based, within its title (and its VOB)
    int frames = 0;
    std::vector<Vobu> vobus;
    std::uint32_t First() const { return vobus.front().placed; }
    std::uint32_t LastVobu() const { return vobus.back().placed; }
    // Inclusive: a last VOBU placed at sector 10 with 5 sectors ends at 14.
    std::uint32_t Last() const { return vobus.back().placed + vobus.back().sectors - 1; }
};

// The navigation pack's own address, its VOBU's end, and the VOB and cell it belongs to.
void FillNavigation(std::string& vob, const Vobu& vobu, const Cell& cell)
{
    const std::size_t start = std::size_t(vobu.placed) * SECTOR;
    const std::size_t pci = NavigationPciAt(vob.substr(start, SECTOR));
    // Both packets open with 7 bytes: start code, length and substream number. The DSI packet
    // follows the 0x3D4 bytes of the PCI packet, so with the PCI packet at 38 the DSI data starts
    // at 38 + 6 + 980 + 7 = 1031.
    const std::size_t pciData = start + pci + 7;
    const std::size_t dsiData = start + pci + 6 + 0x3D4 + 7;
    Bytes fields;
    fields.PutBytes(0, vob.substr(start, SECTOR));
    fields.Put32(pciData - start, vobu.placed);
    fields.Put32(dsiData - start + 4, vobu.placed);
    // Relative to the navigation pack, unlike the address above it: a VOBU of 5 sectors stores 4.
    fields.Put32(dsiData - start + 8, vobu.sectors - 1);
    // Each title is a VOB of its own, numbered from 1. The cell position and cell address tables
    // in TitleSet must give the same pair of numbers.
    fields.Put16(dsiData - start + 24, std::uint32_t(cell.title + 1));
    fields.Put8(dsiData - start + 27, std::uint32_t(cell.number));
    // Swaps one sector for exactly one sector, so the addresses of what is already placed stay
    // valid.
    vob.replace(start, SECTOR, fields.Data(), 0, SECTOR);
}

Bytes VideoManager(const DvdSpec& spec, const std::vector<Cell>& cells, std::uint32_t& infoSectors)
{
    const int titles = int(spec.titles.size());
    Bytes management;
    management.PutText(0, "DVDVIDEO-VMG");
    management.Put8(offsetof(vmgi_mat_t, specification_version), 0x11);
    management.Put16(offsetof(vmgi_mat_t, vmg_nr_of_volumes), 1);
    management.Put16(offsetof(vmgi_mat_t, vmg_this_volume_nr), 1);
    management.Put8(offsetof(vmgi_mat_t, disc_side), 1);
    management.Put16(offsetof(vmgi_mat_t, vmg_nr_of_title_sets), 1);
    management.PutText(offsetof(vmgi_mat_t, provider_identifier), "MEDIAOSTREL TESTS");

    // First play: a chain without cells whose one command jumps to title 1.
    const std::size_t commands = FIRST_PLAY_PGC + PGC_SIZE;
    // Offsets inside a program chain count from the chain's start, not from the start of the file.
    management.Put16(FIRST_PLAY_PGC + offsetof(pgc_t, command_tbl_offset), PGC_SIZE);
    management.Put16(commands, 1);
    management.Put16(commands + 6, PGC_COMMAND_TBL_SIZE + COMMAND_DATA_SIZE - 1);
    // The length is passed because the command contains zero bytes, at the first of which a plain
    // literal would end.
    management.PutBytes(commands + PGC_COMMAND_TBL_SIZE, std::string("\x30\x02\x00\x00\x00\x01\x00\x00", 8));
    const std::size_t managementEnd = commands + PGC_COMMAND_TBL_SIZE + COMMAND_DATA_SIZE;
    management.Put32(offsetof(vmgi_mat_t, vmgi_last_byte), std::uint32_t(managementEnd - 1));
    management.Put32(offsetof(vmgi_mat_t, first_play_pgc), FIRST_PLAY_PGC);
    // Takes a copy, so later changes to the header have to go through file.File().
    InfoFile file(management);

    Bytes titleTable;
    titleTable.Put16(0, std::uint32_t(titles));
    // End fields hold the offset of the last byte, counted from the table's start: two titles give
    // 8 + 24 - 1 = 31.
    titleTable.Put32(4, TT_SRPT_SIZE + 12 * titles - 1);
    for (int title = 0; title < titles; ++title) {
        const std::size_t at = TT_SRPT_SIZE + 12 * std::size_t(title);
        // Every cell is a chapter, so this count has to match the entries TitleSet writes to the
        // chapter table.
        const auto chapters
            = std::count_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.title == title; });
        titleTable.Put8(at + 1, 1); // angles
        titleTable.Put16(at + 2, std::uint32_t(chapters));
        titleTable.Put8(at + 6, 1); // title set
        titleTable.Put8(at + 7, std::uint32_t(title + 1)); // its title in the set
    }
    const std::uint32_t titleSector = file.Append(titleTable);

    Bytes attributes;
    // The header is followed by one 4-byte offset, as there is one title set, and then by the
    // attributes it points to.
    const std::size_t entry = VTS_ATRT_SIZE + 4;
    attributes.Put16(0, 1);
    attributes.Put32(4, std::uint32_t(entry + VTS_ATTRIBUTES_SIZE - 1));
    attributes.Put32(VTS_ATRT_SIZE, std::uint32_t(entry));
    attributes.Put32(entry, VTS_ATTRIBUTES_SIZE - 1);
    const Picture picture = PictureAttributes(spec);
    attributes.Put8(entry + offsetof(vts_attributes_t, vtstt_vobs_video_attr), picture.attributes[0]);
    attributes.Put8(entry + offsetof(vts_attributes_t, vtstt_vobs_video_attr) + 1, picture.attributes[1]);
    attributes.Put8(
        entry + offsetof(vts_attributes_t, nr_of_vtstt_audio_streams), std::uint32_t(spec.audioLanguages.size()));
    for (int track = 0; track < int(spec.audioLanguages.size()); ++track) {
        PutAudioAttributes(attributes,
            entry + offsetof(vts_attributes_t, vtstt_audio_attr) + sizeof(audio_attr_t) * track, spec, track);
    }
    // Pads the entry to the full length stated above, however few audio tracks were filled in.
    attributes.Grow(entry + VTS_ATTRIBUTES_SIZE);
    const std::uint32_t attributeSector = file.Append(attributes);

    Bytes& out = file.File();
    // Taken after the last Append, since another table would move the end of the file and with it
    // the addresses below.
    infoSectors = out.Sectors();
    // Without menus the set is the information file and its backup.
    out.Put32(offsetof(vmgi_mat_t, vmg_last_sector), 2 * infoSectors - 1);
    out.Put32(offsetof(vmgi_mat_t, vmgi_last_sector), infoSectors - 1);
    out.Put32(offsetof(vmgi_mat_t, tt_srpt), titleSector);
    out.Put32(offsetof(vmgi_mat_t, vts_atrt), attributeSector);
    // Patched into the appended title table, as the manager's size was not known when it was
    // built. With 3 information sectors the manager takes sectors 0 to 5, and the title set starts
    // at 6.
    for (int title = 0; title < titles; ++title) {
        // The title set starts on the disc right after the manager's files.
        out.Put32(std::size_t(titleSector) * SECTOR + TT_SRPT_SIZE + 12 * std::size_t(title) + 8, 2 * infoSectors);
    }
    return out;
}

Bytes TitleSet(const DvdSpec& spec, const std::vector<Cell>& cells, std::uint32_t vobSectors)
{
    const int titles = int(spec.titles.size());
    // Gives a title's cells in playing order, whatever order they have on the disc. The pointers
    // lead into the caller's vector, which must not change while they are in use.
    const auto cellsOf = [&](int title) {
        std::vector<const Cell*> found;
        for (const Cell& cell : cells) {
            if (cell.title == title) {
                found.push_back(&cell);
            }
        }
        std::sort(found.begin(), found.end(), [](const Cell* a, const Cell* b) { return a->number < b->number; });
        return found;
    };

    Bytes management;
    management.PutText(0, "DVDVIDEO-VTS");
    management.Put8(offsetof(vtsi_mat_t, specification_version), 0x11);
    management.Put32(offsetof(vtsi_mat_t, vtsi_last_byte), 0x3FF);
    const Picture picture = PictureAttributes(spec);
    management.Put8(offsetof(vtsi_mat_t, vts_video_attr), picture.attributes[0]);
    management.Put8(offsetof(vtsi_mat_t, vts_video_attr) + 1, picture.attributes[1]);
    management.Put8(offsetof(vtsi_mat_t, nr_of_vts_audio_streams), std::uint32_t(spec.audioLanguages.size()));
    for (int track = 0; track < int(spec.audioLanguages.size()); ++track) {
        PutAudioAttributes(
            management, offsetof(vtsi_mat_t, vts_audio_attr) + sizeof(audio_attr_t) * track, spec, track);
    }
    // Fills the header up to the last byte stated above, 0x3FF, even when the fields end earlier.
    management.Grow(0x400);
    InfoFile file(management);

    // One chapter per program, one program per cell.
    Bytes chapters;
    chapters.Put16(0, std::uint32_t(titles));
    // Runs along as the offset of the next chapter entry. With two titles the entries start at 8 +
    // 8 = 16; if the first title has 3 cells, the second title's begin at 28.
    std::size_t at = VTS_PTT_SRPT_SIZE + 4 * std::size_t(titles);
    for (int title = 0; title < titles; ++title) {
        chapters.Put32(VTS_PTT_SRPT_SIZE + 4 * std::size_t(title), std::uint32_t(at));
        for (const Cell* cell : cellsOf(title)) {
            chapters.Put16(at, std::uint32_t(title + 1));
            chapters.Put16(at + 2, std::uint32_t(cell->number));
            at += 4;
        }
    }
    chapters.Put32(4, std::uint32_t(at - 1));
    const std::uint32_t chapterSector = file.Append(chapters);

    Bytes chains;
    chains.Put16(0, std::uint32_t(titles));
    // Offset of the chain being written, behind the header and one search entry per title. It
    // moves on by the chain's full length at the end of each round.
    std::size_t pgc = PGCIT_SIZE + PGCI_SRP_SIZE * std::size_t(titles);
    for (int title = 0; title < titles; ++title) {
        const std::vector<const Cell*> own = cellsOf(title);
        const std::size_t count = own.size();
        const std::size_t search = PGCIT_SIZE + PGCI_SRP_SIZE * std::size_t(title);
        chains.Put8(search, 0x80 | std::uint32_t(title + 1)); // an entry chain, for this title
        chains.Put32(search + 4, std::uint32_t(pgc));

        int frames = 0;
        for (const Cell* cell : own) {
            frames += cell->frames;
        }
        chains.Put8(pgc + offsetof(pgc_t, nr_of_programs), std::uint32_t(count));
        chains.Put8(pgc + offsetof(pgc_t, nr_of_cells), std::uint32_t(count));
        PutTime(chains, pgc + offsetof(pgc_t, playback_time), frames);
        for (int track = 0; track < int(spec.audioLanguages.size()); ++track) {
            // Present, and which of the stream's audio substreams it is.
            chains.Put16(pgc + offsetof(pgc_t, audio_control) + 2 * std::size_t(track), 0x8000 | (track << 8));
        }
        const std::size_t programMap = PGC_SIZE;
        // The program map has a byte per program and is rounded up to an even length. With 3 cells
        // it takes 4 bytes, so cell playback starts at 236 + 4 = 240 and the positions at 240 + 72
        // = 312.
        const std::size_t playback = programMap + (count + 1) / 2 * 2;
        const std::size_t position = playback + sizeof(cell_playback_t) * count;
        chains.Put16(pgc + offsetof(pgc_t, program_map_offset), std::uint32_t(programMap));
        chains.Put16(pgc + offsetof(pgc_t, cell_playback_offset), std::uint32_t(playback));
        chains.Put16(pgc + offsetof(pgc_t, cell_position_offset), std::uint32_t(position));
        for (std::size_t index = 0; index < count; ++index) {
            const Cell& cell = *own[index];
            chains.Put8(pgc + programMap + index, std::uint32_t(index + 1));
            const std::size_t entry = pgc + playback + sizeof(cell_playback_t) * index;
            // The first cell of a VOB starts its clock afresh.
            chains.Put8(entry, index == 0 ? 0x02 : 0x00);
            PutTime(chains, entry + offsetof(cell_playback_t, playback_time), cell.frames);
            // These sectors count from the start of the title set's VOBs, not from the start of
            // the disc or of the title set.
            chains.Put32(entry + offsetof(cell_playback_t, first_sector), cell.First());
            chains.Put32(entry + offsetof(cell_playback_t, last_vobu_start_sector), cell.LastVobu());
            chains.Put32(entry + offsetof(cell_playback_t, last_sector), cell.Last());
            const std::size_t place = pgc + position + sizeof(cell_position_t) * index;
            // The same VOB and cell numbers as in the navigation packs; the byte between them
            // stays zero.
            chains.Put16(place, std::uint32_t(title + 1));
            chains.Put8(place + 3, std::uint32_t(cell.number));
        }
        pgc += position + sizeof(cell_position_t) * count;
    }
    chains.Put32(4, std::uint32_t(pgc - 1));
    const std::uint32_t chainSector = file.Append(chains);

    Bytes addresses;
    addresses.Put16(0, std::uint32_t(titles));
    // Reuses the chapter table's offset, so it has to be set anew for this table.
    at = C_ADT_SIZE;
    for (int title = 0; title < titles; ++title) {
        for (const Cell* cell : cellsOf(title)) {
            addresses.Put16(at, std::uint32_t(title + 1));
            addresses.Put8(at + 2, std::uint32_t(cell->number));
            addresses.Put32(at + 4, cell->First());
            addresses.Put32(at + 8, cell->Last());
            at += sizeof(cell_adr_t);
        }
    }
    addresses.Put32(4, std::uint32_t(at - 1));
    const std::uint32_t addressSector = file.Append(addresses);

    std::vector<std::uint32_t> starts;
    for (const Cell& cell : cells) {
        for (const Vobu& vobu : cell.vobus) {
            starts.push_back(vobu.placed);
        }
    }
    // The map lists VOBUs by rising address, but cells stored backwards come out of the loop in
    // falling order.
    std::sort(starts.begin(), starts.end());
    Bytes map;
    for (std::size_t index = 0; index < starts.size(); ++index) {
        map.Put32(VOBU_ADMAP_SIZE + 4 * index, starts[index]);
    }
    // The header is only this 4-byte field: three VOBUs give 4 + 12 - 1 = 15.
    map.Put32(0, std::uint32_t(VOBU_ADMAP_SIZE + 4 * starts.size() - 1));
    const std::uint32_t mapSector = file.Append(map);

    Bytes& out = file.File();
    const std::uint32_t infoSectors = out.Sectors();
    // Counts the information file, the VOBs and the backup. With 5 information sectors and 100 VOB
    // sectors, the VOBs start at 5 and the set ends at 109.
    out.Put32(offsetof(vtsi_mat_t, vts_last_sector), 2 * infoSectors + vobSectors - 1);
    out.Put32(offsetof(vtsi_mat_t, vtsi_last_sector), infoSectors - 1);
    out.Put32(offsetof(vtsi_mat_t, vtstt_vobs), infoSectors);
    out.Put32(offsetof(vtsi_mat_t, vts_ptt_srpt), chapterSector);
    out.Put32(offsetof(vtsi_mat_t, vts_pgcit), chainSector);
    out.Put32(offsetof(vtsi_mat_t, vts_c_adt), addressSector);
    out.Put32(offsetof(vtsi_mat_t, vts_vobu_admap), mapSector);
    return out;
}

} // namespace

std::vector<DvdWrittenTitle> DvdFolderWriter::Write(const DvdSpec& spec, const std::string& discFolder)
{
    if (spec.titles.empty() || spec.titles.size() > 99) {
        Fail("a disc has 1 to 99 titles");
    }
    if (spec.audioLanguages.size() > 8) {
        Fail("a title set has at most 8 audio tracks");
    }
    if (!spec.audioLanguages.empty() && spec.audioCodec != "ac3" && spec.audioCodec != "mp2") {
        Fail("audio is \"ac3\" or \"mp2\", not \"" + spec.audioCodec + "\"");
    }
    // The audio codec's name serves as its encoder's name too, and is looked up only when there
    // are tracks to encode.
    for (const std::string& encoder : { std::string("mpeg2video"), spec.audioCodec }) {
        if ((encoder == "mpeg2video" || !spec.audioLanguages.empty()) && !MediaFixture::HasEncoder(encoder)) {
            Fail("this libavcodec has no encoder " + encoder);
        }
    }
    // Called only for its exception, so that a bad picture size is reported before a folder is
    // made.
    PictureAttributes(spec);
    const auto named = [&](const QString& name) { return spec.lowerCaseNames ? name.toLower() : name; };
    const QString videoTs = QString::fromStdString(discFolder) + "/" + named("VIDEO_TS");
    if (!QDir().mkpath(videoTs)) {
        Fail("cannot create " + videoTs.toStdString());
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        Fail("no temporary folder");
    }

    std::vector<TitleStream> streams;
    std::vector<Cell> cells;
    for (int title = 0; title < int(spec.titles.size()); ++title) {
        const DvdTitleSpec& titleSpec = spec.titles[std::size_t(title)];
        if (titleSpec.cells < 1 || titleSpec.seconds < titleSpec.cells) {
            Fail("every cell of a title needs a second of its own");
        }
        streams.push_back(MuxTitle(spec, titleSpec, scratch.path().toStdString()));
        const TitleStream& stream = streams.back();
        const std::size_t vobus = stream.vobus.size();
        // Guarantees that the division below gives every cell at least one VOBU, without which
        // Cell::First would read an empty list.
        if (vobus < std::size_t(titleSpec.cells)) {
            Fail("title " + std::to_string(title + 1) + " has fewer VOBUs than cells");
        }
        const std::uint32_t streamSectors = std::uint32_t(stream.bytes.size() / SECTOR);
        int framesLeft = stream.frames;
        for (int number = 0; number < titleSpec.cells; ++number) {
            Cell cell;
            cell.title = title;
            cell.number = number + 1;
            // Neighbouring cells share the rounded bound, so no VOBU is skipped or used twice: 5
            // VOBUs in 2 cells split into 0 to 1 and 2 to 4.
            const std::size_t first = vobus * std::size_t(number) / std::size_t(titleSpec.cells);
            const std::size_t end = vobus * std::size_t(number + 1) / std::size_t(titleSpec.cells);
            for (std::size_t index = first; index < end; ++index) {
                Vobu vobu;
                vobu.source = stream.vobus[index];
                vobu.sectors = (index + 1 < vobus ? stream.vobus[index + 1] : streamSectors) - vobu.source;
                cell.vobus.push_back(vobu);
            }
            // Every VOBU holds one group of pictures: one second.
            cell.frames = number + 1 == titleSpec.cells ? framesLeft : std::min(framesLeft, int(end - first) * FPS);
            framesLeft -= cell.frames;
            cells.push_back(std::move(cell));
        }
    }

    std::vector<std::size_t> order(cells.size());
    for (std::size_t index = 0; index < order.size(); ++index) {
        // Only the copying order is reversed, 2, 1, 0 for three cells; the cells vector keeps the
        // playing order.
        order[index] = spec.cellsStoredBackwards ? order.size() - 1 - index : index;
    }
    std::string vob;
    for (std::size_t index : order) {
        Cell& cell = cells[index];
        const TitleStream& stream = streams[std::size_t(cell.title)];
        for (Vobu& vobu : cell.vobus) {
            // The VOB grows by whole sectors, so its size gives the next free one. Set through a
            // reference, because the tables read it from cells later.
            vobu.placed = std::uint32_t(vob.size() / SECTOR);
            vob += stream.bytes.substr(std::size_t(vobu.source) * SECTOR, std::size_t(vobu.sectors) * SECTOR);
            FillNavigation(vob, vobu, cell);
        }
    }
    const std::uint32_t vobSectors = std::uint32_t(vob.size() / SECTOR);

    std::uint32_t managerSectors = 0;
    const Bytes manager = VideoManager(spec, cells, managerSectors);
    const Bytes titleSet = TitleSet(spec, cells, vobSectors);
    const auto file = [&](const char* name) { return (videoTs + "/" + named(name)).toStdString(); };
    WriteAll(file("VIDEO_TS.IFO"), manager.Data());
    // The backup is a byte-for-byte copy, which is why the last-sector fields count the
    // information file twice.
    WriteAll(file("VIDEO_TS.BUP"), manager.Data());
    WriteAll(file("VTS_01_0.IFO"), titleSet.Data());
    WriteAll(file("VTS_01_0.BUP"), titleSet.Data());
    WriteAll(file("VTS_01_1.VOB"), vob);

    std::vector<DvdWrittenTitle> written(spec.titles.size());
    for (std::size_t title = 0; title < written.size(); ++title) {
        written[title].frames = streams[title].frames;
        written[title].seconds = double(streams[title].frames) / FPS;
    }
    for (const Cell& cell : cells) {
        // Since cells was never reordered, each title gets its ranges in playing order even when
        // the disc stores them backwards.
        written[std::size_t(cell.title)].cells.emplace_back(cell.First(), cell.Last());
    }
    return written;
}

} // namespace Test
} // namespace Zelmar
