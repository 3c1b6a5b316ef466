#pragma once

#include "base/FilePath/ioPath.h"
#include "media/Engine/ByteSource.h"
#include "media/MediaData/avTime.h"
#include "media/OstrelCore/MediaProber.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {

// A DVD-Video folder read through libdvdread: its titles, and each title's first angle as one
// MPEG program stream assembled from the title's cells.
class DvdReader {
public:
    struct Title {
        int number = 0;
        avTime duration = 0;
        std::uint64_t size = 0;
        int titleSet = 0;
        int titleInSet = 0;
        // Block ranges (first, last inclusive) of the title's cells inside its title set's VOBs.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> blocks;
        // The disc's two-letter language of each audio track, by the track's stream id in the
        // program stream (0x80 + n for AC-3, 0x1c0 + n for MPEG audio and so on).
        std::map<int, std::string> audioLanguages;
    };

    // The folder may be the VIDEO_TS folder or the one holding it, in either case. Titles whose
    // cells lie outside their title set's VOBs are left out. Throws Core::IOException when it
    // holds no readable DVD-Video structure or no title that can be read.
    explicit DvdReader(const ioPath& folder);
    ~DvdReader();
    DvdReader(const DvdReader&) = delete;
    DvdReader& operator=(const DvdReader&) = delete;

    const std::vector<Title>& GetTitles() const { return m_titles; }
    // The disc's volume name, or the name of the folder that holds VIDEO_TS.
    std::string GetVolumeName() const { return m_volumeName; }

    // Analyses a title (1-based) like a file: its streams, length and a preview picture.
    DataItem::AnalysisResult ProbeTitle(int number, const MediaProber::AbortCheck& aborted);
    // The title's program stream ("mpeg" demuxer); it keeps the disc open on its own.
    // Throws Proc::EngineFailure: CANT_OPEN_FILE for a title the disc lacks, SOURCE_FILE_IO_ERROR.
    std::unique_ptr<Proc::ByteSource> OpenTitle(int number) const;
    // Opens the folder's title on each call, for a conversion's source. The opener throws
    // Proc::EngineFailure(CANT_OPEN_FILE) when the folder no longer holds the disc.
    static Proc::ByteSourceFactory TitleOpener(const ioPath& folder, int number);

    class Impl;

private:
    const Title* FindTitle(int number) const;

    std::shared_ptr<Impl> m_impl;
    std::vector<Title> m_titles;
    std::string m_volumeName;
};

} // namespace Zelmar
