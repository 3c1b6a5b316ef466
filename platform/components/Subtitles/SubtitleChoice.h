#pragma once

#include "media/ProcessingSettings/SettingsSubtitleMixer.h"
#include "media/ProcessingSettings/SettingsSubtitleSoft.h"

#include <set>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;

namespace Ostrel {
namespace Subtitles {

// How the subtitles drawn into the picture look; each part left at its default keeps what the
// subtitles themselves say.
struct SubtitleStyle {
    // A font family; empty keeps the file's.
    std::string fontName;
    // 0xRRGGBB, or SettingsSubtitleMixer::NO_COLOR.
    int textColor = Proc::SettingsSubtitleMixer::NO_COLOR;
    int outlineColor = Proc::SettingsSubtitleMixer::NO_COLOR;
    // One of SettingsSubtitleMixer::Position.
    int position = Proc::SettingsSubtitleMixer::POSITION_FROM_FILE;

    friend bool operator==(const SubtitleStyle& a, const SubtitleStyle& b)
    {
        return a.fontName == b.fontName && a.textColor == b.textColor && a.outlineColor == b.outlineColor
            && a.position == b.position;
    }
};

// What the subtitle editor lets the person choose for one item, and how it lives in the item's
// settings: kept source streams are the item's enabled subtitle streams; added files are the
// item's subtitle file tracks, each with its encoding and time shift; the one subtitle drawn into
// the picture, with its style, is the mixer setting of the first video stream (and, for a source
// stream, the row's subtitle choice). An added file that is burnt in is not also written as a
// track: the mixer carries its encoding and shift then.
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
    // How what is burnt in looks.
    SubtitleStyle style;

    bool IsEmpty() const { return keptStreams.empty() && files.empty() && burnStream < 0 && burnFile.empty(); }
    friend bool operator==(const SubtitleChoice& a, const SubtitleChoice& b)
    {
        return a.keptStreams == b.keptStreams && a.files == b.files && a.burnStream == b.burnStream
            && a.burnFile == b.burnFile && a.style == b.style;
    }

    // Reads the choice back from what an item holds.
    static SubtitleChoice FromItem(const DataItem& item);
    // Writes the choice into the item, replacing whatever subtitle settings it held. Stream ids
    // the item does not have are left out.
    static void WriteToItem(DataItem& item, const SubtitleChoice& choice);
    // The item holds a subtitle edit of any kind.
    static bool HasSubtitles(const DataItem& item) { return !FromItem(item).IsEmpty(); }
};

} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
