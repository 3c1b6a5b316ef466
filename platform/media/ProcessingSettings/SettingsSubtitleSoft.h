#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

// Subtitle tracks muxed into the output as streams of their own.
class SettingsSubtitleSoft : public SettingsBase<SettingsSubtitleSoft> {
public:
    static const std::string CLASS_ID;

    struct Track {
        // Written out so that the older three-part form of a track still reads as a whole one.
        Track(std::string filePath = {}, std::string language = {}, std::string title = {}, std::string encoding = {},
            int64_t shiftUs = 0)
            : filePath(std::move(filePath))
            , language(std::move(language))
            , title(std::move(title))
            , encoding(std::move(encoding))
            , shiftUs(shiftUs)
        {
        }

        std::string filePath;
        std::string language;
        std::string title;
        // The character set of the file's text; empty: the one it seems to be in.
        std::string encoding;
        // The file's cues show this much later (earlier when negative) than it says.
        int64_t shiftUs = 0;
        friend bool operator==(const Track& a, const Track& b)
        {
            return a.filePath == b.filePath && a.language == b.language && a.title == b.title
                && a.encoding == b.encoding && a.shiftUs == b.shiftUs;
        }
    };

    const std::vector<Track>& GetTracks() const { return m_tracks; }
    void AddTrack(const Track& track) { m_tracks.push_back(track); }
    void ClearTracks() { m_tracks.clear(); }

    auto Values() const { return std::tie(m_tracks); }

private:
    std::vector<Track> m_tracks;
};

} // namespace Proc
} // namespace Zelmar
