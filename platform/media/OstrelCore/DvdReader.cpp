#include "media/OstrelCore/DvdReader.h"

#include "base/Exception/Exception.h"

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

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

struct IfoCloser {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using IfoPtr = std::unique_ptr<ifo_handle_t, IfoCloser>;

// Reads a title's cells as one continuous byte stream for libavformat.
class TitleStream {
public:
    TitleStream(dvd_file_t* file, const DvdReader::Title& title)
        : m_file(file)
        , m_blocks(title.blocks)
    {
        for (const auto& range : m_blocks) {
            m_totalBlocks += std::uint64_t(range.second - range.first + 1);
        }
    }

    std::int64_t Size() const { return std::int64_t(m_totalBlocks * DVD_VIDEO_LB_LEN); }

    int Read(std::uint8_t* buffer, int size)
    {
        int done = 0;
        while (done < size) {
            const std::uint64_t block = m_position / DVD_VIDEO_LB_LEN;
            const int offset = int(m_position % DVD_VIDEO_LB_LEN);
            if (block >= m_totalBlocks) {
                break;
            }
            if (block != m_cachedBlock) {
                const std::uint32_t physical = Physical(block);
                if (DVDReadBlocks(m_file, int(physical), 1, m_cache) != 1) {
                    return done > 0 ? done : AVERROR(EIO);
                }
                m_cachedBlock = block;
            }
            const int count = std::min(size - done, DVD_VIDEO_LB_LEN - offset);
            std::memcpy(buffer + done, m_cache + offset, size_t(count));
            done += count;
            m_position += std::uint64_t(count);
        }
        return done > 0 ? done : AVERROR_EOF;
    }

    std::int64_t Seek(std::int64_t offset, int whence)
    {
        std::int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return Size();
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = std::int64_t(m_position) + offset;
            break;
        case SEEK_END:
            target = Size() + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0 || target > Size()) {
            return AVERROR(EINVAL);
        }
        m_position = std::uint64_t(target);
        return target;
    }

private:
    std::uint32_t Physical(std::uint64_t block) const
    {
        for (const auto& range : m_blocks) {
            const std::uint64_t length = range.second - range.first + 1;
            if (block < length) {
                return range.first + std::uint32_t(block);
            }
            block -= length;
        }
        return 0;
    }

    dvd_file_t* m_file;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_blocks;
    std::uint64_t m_totalBlocks = 0;
    std::uint64_t m_position = 0;
    std::uint64_t m_cachedBlock = ~std::uint64_t(0);
    std::uint8_t m_cache[DVD_VIDEO_LB_LEN] = {};
};

int ReadPacket(void* opaque, std::uint8_t* buffer, int size)
{
    return static_cast<TitleStream*>(opaque)->Read(buffer, size);
}

std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence)
{
    return static_cast<TitleStream*>(opaque)->Seek(offset, whence);
}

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

DvdReader::DvdReader(const ioPath& folder)
    : m_impl(std::make_unique<Impl>())
{
    ioPath root = folder;
    if (root.filename().string() == "VIDEO_TS") {
        root = root.parent_path();
    }
    if (!(root / "VIDEO_TS").exists()) {
        ZELMAR_THROW(Core::IOException("No VIDEO_TS folder in " + folder.ToUtf8()));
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
        if (!title.blocks.empty()) {
            m_titles.push_back(std::move(title));
        }
    }
    if (m_titles.empty()) {
        ZELMAR_THROW(Core::IOException("The DVD in " + folder.ToUtf8() + " has no readable titles"));
    }
}

DvdReader::~DvdReader() = default;

DataItem::AnalysisResult DvdReader::ProbeTitle(int number, const MediaProber::AbortCheck& aborted)
{
    const auto found = std::find_if(
        m_titles.begin(), m_titles.end(), [&](const Title& title) { return title.number == number; });
    DataItem::AnalysisResult failure;
    failure.status = DataItemStatusCannotOpen;
    failure.error = Proc::ProcessingError(Proc::CANT_OPEN_FILE, "The DVD has no title " + std::to_string(number));
    if (found == m_titles.end()) {
        return failure;
    }
    dvd_file_t* file = DVDOpenFile(m_impl->dvd, found->titleSet, DVD_READ_TITLE_VOBS);
    if (!file) {
        failure.error = Proc::ProcessingError(Proc::SOURCE_FILE_IO_ERROR, "Cannot read the title's video files");
        return failure;
    }
    TitleStream stream(file, *found);
    const int bufferSize = 32 * DVD_VIDEO_LB_LEN;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    AVIOContext* io = buffer ? avio_alloc_context(buffer, bufferSize, 0, &stream, ReadPacket, nullptr, SeekStream) : nullptr;
    DataItem::AnalysisResult result;
    if (io) {
        result = MediaProber::ProbeCustom(io, "mpeg", found->size, aborted);
        av_freep(&io->buffer);
        avio_context_free(&io);
    } else {
        av_free(buffer);
        result = failure;
    }
    DVDCloseFile(file);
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
