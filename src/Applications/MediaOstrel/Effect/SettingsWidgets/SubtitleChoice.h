#pragma once

#include "media/ProcessingSettings/SettingsSubtitleSoft.h"

#include <set>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;

namespace Ostrel {

// What the subtitles tool lets the person choose for one item, and how it lives in the item's
// settings: kept source streams are the item's enabled subtitle streams; added files are the
// item's subtitle file tracks; the one subtitle drawn into the picture is the mixer setting of the
// first video stream (and, for a source stream, the row's subtitle choice). An added file that is
// burnt in is not also written as a track.
struct SubtitleChoice {
    // Stream ids of the source's subtitle streams written to the output as tracks.
    std::set<int> keptStreams;
    // Every added subtitle file, the burnt-in one included.
    std::vector<Proc::SettingsSubtitleSoft::Track> files;
    // The source stream drawn into the picture, -1 for none.
    int burnStream = -1;
    // The added file drawn into the picture (its path), empty for none; ignored while a source
    // stream is burnt in.
    std::string burnFile;

    bool IsEmpty() const { return keptStreams.empty() && files.empty() && burnStream < 0 && burnFile.empty(); }
    friend bool operator==(const SubtitleChoice& a, const SubtitleChoice& b)
    {
        return a.keptStreams == b.keptStreams && a.files == b.files && a.burnStream == b.burnStream
            && a.burnFile == b.burnFile;
    }

    // Reads the choice back from what an item holds.
    static SubtitleChoice FromItem(const DataItem& item);
    // Writes the choice into the item, replacing whatever subtitle settings it held. Stream ids
    // the item does not have are left out.
    static void WriteToItem(DataItem& item, const SubtitleChoice& choice);
    // The item holds a subtitle edit of any kind.
    static bool HasSubtitles(const DataItem& item) { return !FromItem(item).IsEmpty(); }
};

} // namespace Ostrel
} // namespace Zelmar
