#pragma once

#include "media/ProcessingSettings/SettingsBase.h"

#include <string>
#include <tuple>
#include <vector>

namespace Zelmar {
namespace Proc {

// Subtitle tracks muxed into the output as streams of their own.
class SettingsSubtitleSoft : public SettingsBase<SettingsSubtitleSoft> {
public:
    static const std::string CLASS_ID;

    struct Track {
        std::string filePath;
        std::string language;
        std::string title;
        friend bool operator==(const Track& a, const Track& b)
        {
            return a.filePath == b.filePath && a.language == b.language && a.title == b.title;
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
