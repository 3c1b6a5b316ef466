#include "media/OstrelCore/DvdReader.h"

#include "base/Exception/Exception.h"
#include "media/Engine/BlockRangeSource.h"
#include "media/Engine/ByteSourceIo.h"
#include "media/Engine/EngineFailure.h"

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <libavformat/avformat.h>
}

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>

namespace Zelmar {

namespace {

int FromBcd(std::uint8_t value)
{
    return (value >> 4) * 10 + (value & 0x0F);
}

avTime ToMicroseconds(const dvd_time_t& time)
{
    const int frameRate = ((time.frame_u & 0xC0) >> 6) == 1 ? 25 : 30;
    const int frames = FromBcd(time.frame_u & 0x3F);
    const avTime seconds = avTime(FromBcd(time.hour)) * 3600 + FromBcd(time.minute) * 60 + FromBcd(time.second);
    return seconds * AV_TIME_SECOND + avTime(frames) * AV_TIME_SECOND / frameRate;
}

// The program stream id that the demuxer gives an audio track of this coding, n being its
// substream number; 0 for a coding it does not know.
int AudioStreamId(unsigned coding, int n)
{
    switch (coding) {
    case 0:
        return 0x80 + n; // AC-3
    case 2:
    case 3:
        return 0x1c0 + n; // MPEG-1 and MPEG-2 audio
    case 4:
        return 0xa0 + n; // LPCM
    case 6:
        return 0x88 + n; // DTS
    default:
        return 0;
    }
}

// The language of each of the chain's audio tracks that the title set names one for.
std::map<int, std::string> AudioLanguages(const vtsi_mat_t& titleSet, const pgc_t& chain)
{
    std::map<int, std::string> languages;
    for (int track = 0; track < std::min<int>(titleSet.nr_of_vts_audio_streams, 8); ++track) {
        const std::uint16_t control = chain.audio_control[track];
        const audio_attr_t& attributes = titleSet.vts_audio_attr[track];
        if (!(control & 0x8000) || attributes.lang_type != 1) {
            continue;
        }
        const char code[2] = { char(attributes.lang_code >> 8), char(attributes.lang_code & 0xff) };
        const int id = AudioStreamId(attributes.audio_format, (control >> 8) & 7);
        // Only letters: the bytes come from the disc and end up in the interface.
        if (id && std::isalpha(static_cast<unsigned char>(code[0]))
            && std::isalpha(static_cast<unsigned char>(code[1]))) {
            languages[id] = { char(std::tolower(static_cast<unsigned char>(code[0]))),
                char(std::tolower(static_cast<unsigned char>(code[1]))) };
        }
    }
    return languages;
}

// libdvdread frees the title search table twice, and crashes, when a video manager file names
// the table in a sector that the file does not hold whole. Such a file (the information file or
// its backup, found as libdvdread finds them, in any case) is refused before libdvdread reads it.
bool TitleTableCutOff(const std::string& videoTs)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(videoTs, error)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        if (name != "VIDEO_TS.IFO" && name != "VIDEO_TS.BUP") {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        char head[sizeof(vmgi_mat_t)] = {};
        if (!file.read(head, sizeof head) || std::string(head, 12) != "DVDVIDEO-VMG") {
            continue; // libdvdread stops before the title table
        }
        const std::size_t at = offsetof(vmgi_mat_t, tt_srpt);
        std::uint32_t sector = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            sector = (sector << 8) | static_cast<unsigned char>(head[at + i]);
        }
        const std::uintmax_t size = std::filesystem::file_size(entry.path(), error);
        if (!error && sector != 0 && sector >= size / DVD_VIDEO_LB_LEN) {
            return true;
        }
    }
    return false;
}

struct IfoCloser {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using IfoPtr = std::unique_ptr<ifo_handle_t, IfoCloser>;

} // namespace

class DvdReader::Impl {
public:
    ~Impl()
    {
        if (dvd) {
            DVDClose(dvd);
        }
    }
    dvd_reader_t* dvd = nullptr;
};

namespace {

// A title's cells in its title set's VOBs; it keeps the disc open for as long as it is read.
class TitleStream : public Proc::BlockRangeSource {
public:
    TitleStream(std::shared_ptr<DvdReader::Impl> disc, dvd_file_t* file, const DvdReader::Title& title)
        : BlockRangeSource(title.blocks)
        , m_disc(std::move(disc))
        , m_file(file)
    {
    }
    ~TitleStream() override { DVDCloseFile(m_file); }

protected:
    bool ReadBlock(std::uint32_t block, std::uint8_t* out) override
    {
        return DVDReadBlocks(m_file, int(block), 1, out) == 1;
    }

private:
    std::shared_ptr<DvdReader::Impl> m_disc;
    dvd_file_t* m_file;
};

} // namespace

DvdReader::DvdReader(const ioPath& folder)
    : m_impl(std::make_shared<Impl>())
{
    // Copies of discs often have their names in lower case; libdvdread reads "video_ts" too.
    ioPath root = folder;
    if (boost::algorithm::iequals(root.filename().string(), "VIDEO_TS")) {
        root = root.parent_path();
    }
    ioPath videoTs = root / "VIDEO_TS";
    if (!videoTs.exists()) {
        videoTs = root / "video_ts";
    }
    if (!videoTs.exists()) {
        ZELMAR_THROW(Core::IOException("No VIDEO_TS folder in " + folder.ToUtf8()));
    }
    if (TitleTableCutOff(videoTs.string())) {
        ZELMAR_THROW(Core::IOException("The DVD in " + folder.ToUtf8() + " has a damaged title table"));
    }
    m_impl->dvd = DVDOpen(root.string().c_str());
    if (!m_impl->dvd) {
        ZELMAR_THROW(Core::IOException("Cannot open the DVD in " + folder.ToUtf8()));
    }
    IfoPtr manager(ifoOpen(m_impl->dvd, 0));
    if (!manager || !manager->tt_srpt || manager->tt_srpt->nr_of_srpts == 0) {
        ZELMAR_THROW(Core::IOException("The DVD in " + folder.ToUtf8() + " has no titles"));
    }

    char volume[33] = {};
    if (DVDUDFVolumeInfo(m_impl->dvd, volume, sizeof volume, nullptr, 0) == 0 && volume[0]) {
        m_volumeName = volume;
    } else {
        m_volumeName = root.filename().ToUtf8();
    }

    // Blocks in each title set's VOBs; -1 where they cannot be opened.
    std::map<int, std::int64_t> vobBlocks;
    const auto blocksOf = [&](int titleSet) {
        const auto known = vobBlocks.find(titleSet);
        if (known != vobBlocks.end()) {
            return known->second;
        }
        std::int64_t blocks = -1;
        if (dvd_file_t* file = DVDOpenFile(m_impl->dvd, titleSet, DVD_READ_TITLE_VOBS)) {
            blocks = DVDFileSize(file);
            DVDCloseFile(file);
        }
        return vobBlocks[titleSet] = blocks;
    };

    for (int number = 1; number <= manager->tt_srpt->nr_of_srpts; ++number) {
        const title_info_t& info = manager->tt_srpt->title[number - 1];
        IfoPtr titleSet(ifoOpen(m_impl->dvd, info.title_set_nr));
        if (!titleSet || !titleSet->vts_ptt_srpt || !titleSet->vts_pgcit || info.vts_ttn == 0
            || info.vts_ttn > titleSet->vts_ptt_srpt->nr_of_srpts) {
            continue;
        }
        const ttu_t& unit = titleSet->vts_ptt_srpt->title[info.vts_ttn - 1];
        if (unit.nr_of_ptts == 0) {
            continue;
        }
        const ptt_info_t& part = unit.ptt[0];
        if (part.pgcn == 0 || part.pgcn > titleSet->vts_pgcit->nr_of_pgci_srp) {
            continue;
        }
        const pgc_t* chain = titleSet->vts_pgcit->pgci_srp[part.pgcn - 1].pgc;
        if (!chain || !chain->cell_playback || chain->nr_of_cells == 0 || part.pgn == 0
            || part.pgn > chain->nr_of_programs || !chain->program_map) {
            continue;
        }
        Title title;
        title.number = number;
        title.titleSet = info.title_set_nr;
        title.titleInSet = info.vts_ttn;
        title.duration = ToMicroseconds(chain->playback_time);
        if (titleSet->vtsi_mat) {
            title.audioLanguages = AudioLanguages(*titleSet->vtsi_mat, *chain);
        }
        for (int cell = chain->program_map[part.pgn - 1] - 1; cell >= 0 && cell < chain->nr_of_cells; ++cell) {
            const cell_playback_t& playback = chain->cell_playback[cell];
            // Only the first angle of a multi-angle block belongs to the title's main picture.
            if (playback.block_type == BLOCK_TYPE_ANGLE_BLOCK && playback.block_mode != BLOCK_MODE_FIRST_CELL) {
                continue;
            }
            if (playback.last_sector >= playback.first_sector) {
                title.blocks.emplace_back(playback.first_sector, playback.last_sector);
                title.size += std::uint64_t(playback.last_sector - playback.first_sector + 1) * DVD_VIDEO_LB_LEN;
            }
        }
        // A title whose pictures are missing from the folder would only fail once converted.
        const std::int64_t available = blocksOf(title.titleSet);
        const bool whole = std::all_of(title.blocks.begin(), title.blocks.end(),
            [&](const std::pair<std::uint32_t, std::uint32_t>& cell) { return std::int64_t(cell.second) < available; });
        if (!title.blocks.empty() && whole) {
            m_titles.push_back(std::move(title));
        }
    }
    if (m_titles.empty()) {
        ZELMAR_THROW(Core::IOException("The DVD in " + folder.ToUtf8() + " has no readable titles"));
    }
}

DvdReader::~DvdReader() = default;

const DvdReader::Title* DvdReader::FindTitle(int number) const
{
    const auto found
        = std::find_if(m_titles.begin(), m_titles.end(), [&](const Title& title) { return title.number == number; });
    return found == m_titles.end() ? nullptr : &*found;
}

std::unique_ptr<Proc::ByteSource> DvdReader::OpenTitle(int number) const
{
    const Title* title = FindTitle(number);
    if (!title) {
        throw Proc::EngineFailure(Proc::CANT_OPEN_FILE, "The DVD has no title " + std::to_string(number));
    }
    dvd_file_t* file = DVDOpenFile(m_impl->dvd, title->titleSet, DVD_READ_TITLE_VOBS);
    if (!file) {
        throw Proc::EngineFailure(Proc::SOURCE_FILE_IO_ERROR, "Cannot read the title's video files");
    }
    return std::make_unique<TitleStream>(m_impl, file, *title);
}

Proc::ByteSourceFactory DvdReader::TitleOpener(const ioPath& folder, int number)
{
    return [folder, number]() -> std::unique_ptr<Proc::ByteSource> {
        std::unique_ptr<DvdReader> reader;
        try {
            reader = std::make_unique<DvdReader>(folder);
        } catch (const std::exception& e) {
            throw Proc::EngineFailure(Proc::CANT_OPEN_FILE, e.what());
        }
        // The stream keeps the disc open after the reader has gone.
        return reader->OpenTitle(number);
    };
}

DataItem::AnalysisResult DvdReader::ProbeTitle(int number, const MediaProber::AbortCheck& aborted)
{
    const Title* found = FindTitle(number);
    DataItem::AnalysisResult result;
    try {
        Proc::ByteSourceIo io(OpenTitle(number));
        const auto tagger = [found](AVStream& stream) {
            const auto language = found->audioLanguages.find(stream.id);
            if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO && language != found->audioLanguages.end()) {
                av_dict_set(&stream.metadata, "language", language->second.c_str(), 0);
            }
        };
        result = MediaProber::ProbeCustom(io.Context(), "mpeg", found->size, aborted, tagger);
    } catch (const Proc::EngineFailure& failure) {
        result.status = DataItemStatusCannotOpen;
        result.error = failure.Error();
        return result;
    }
    if (result.status == DataItemStatusReady) {
        // The program stream carries no reliable length; the title's own table does.
        result.metadata.duration = found->duration;
        result.metadata.formatName = "dvd";
        for (auto* infos : { &result.video, &result.audio, &result.subtitle }) {
            for (ModelStreamInfo& info : *infos) {
                info.duration = found->duration;
            }
        }
    }
    return result;
}

} // namespace Zelmar
