/*
 * Translates between a SubtitleChoice and the settings stored in an item, in both directions.
 * Reading collects the enabled subtitle streams, the item's file tracks and the first mixer found
 * on a video stream; writing replaces all three. A burnt-in file is stored in the mixer instead of
 * among the tracks, so reading has to put it back into the list of files. Both directions must
 * therefore change together.
 */
#include "components/Subtitles/SubtitleChoice.h"

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/SubtitlesManager.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEditStream.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace Zelmar {
namespace Ostrel {
namespace Subtitles {

namespace {

using Track = Proc::SettingsSubtitleSoft::Track;

// Takes the first mixer in video stream order; null when no video stream has one.
std::shared_ptr<Proc::SettingsSubtitleMixer> MixerOf(const DataItem& item)
{
    for (const Proc::SettingsEditStreamPtr& stream : item.GetVideoStreams()) {
        if (auto mixer = std::dynamic_pointer_cast<Proc::SettingsSubtitleMixer>(
                stream->GetSettings(Proc::SettingsSubtitleMixer::CLASS_ID, std::string()))) {
            return mixer;
        }
    }
    return nullptr;
}

// The result points into `files`, so it holds only while that vector is alive and unchanged.
const Track* FindTrack(const std::vector<Track>& files, const std::string& path)
{
    const auto found
        = std::find_if(files.begin(), files.end(), [&](const Track& track) { return track.filePath == path; });
    return found == files.end() ? nullptr : &*found;
}

} // namespace

SubtitleChoice SubtitleChoice::FromItem(const DataItem& item)
{
    SubtitleChoice choice;
    for (const ModelStreamInfo& info : item.GetSubtitleStreamsInfo()) {
        if (item.GetStreamEnabled(info.streamId)) {
            choice.keptStreams.insert(info.streamId);
        }
    }
    if (const auto soft = std::dynamic_pointer_cast<Proc::SettingsSubtitleSoft>(
            item.GetModelItemWithStreams()->GetSettings(Proc::SettingsSubtitleSoft::CLASS_ID))) {
        choice.files = soft->GetTracks();
    }
    if (const auto mixer = MixerOf(item)) {
        choice.style = { mixer->GetFontName(), mixer->GetTextColor(), mixer->GetOutlineColor(), mixer->GetPosition() };
        // A stream index of 0 or more wins over a file path, the same precedence as in writing.
        if (mixer->GetStreamIndex() >= 0) {
            choice.burnStream = mixer->GetStreamIndex();
        } else if (!mixer->GetFilePath().empty()) {
            choice.burnFile = mixer->GetFilePath();
            if (!FindTrack(choice.files, choice.burnFile)) {
                // A burnt-in file is no track, so its name is made again as it was when added.
                const std::string title
                    = QFileInfo(QString::fromStdString(choice.burnFile)).completeBaseName().toUtf8().toStdString();
                // The file goes to the end of the list: with files A and B and A burnt in, reading
                // back gives B, A.
                choice.files.push_back(
                    { choice.burnFile, std::string(), title, mixer->GetEncoding(), mixer->GetShiftUs() });
            }
        }
    }
    return choice;
}

void SubtitleChoice::WriteToItem(DataItem& item, const SubtitleChoice& choice)
{
    const std::vector<ModelStreamInfo> streams = item.GetSubtitleStreamsInfo();
    std::size_t burnIndex = 0;
    int burnStream = -1;
    for (std::size_t index = 0; index < streams.size(); ++index) {
        const int id = streams[index].streamId;
        if (choice.keptStreams.count(id)) {
            item.EnableStream(id);
        } else {
            item.DisableStream(id);
        }
        // The manager takes a position counted from 1, with 0 for none, while the mixer takes the
        // stream id. With ids 2, 5, 7 and 5 burnt in, burnIndex is 2 and burnStream is 5.
        if (id == choice.burnStream) {
            burnIndex = index + 1;
            burnStream = id;
        }
    }
    // A file path is burnt in only when it is one of the added files.
    const Track* burnTrack
        = burnStream < 0 && !choice.burnFile.empty() ? FindTrack(choice.files, choice.burnFile) : nullptr;

    if (SubtitlesManager* manager = item.GetSubtitlesManager()) {
        manager->SetStreamChecked(burnIndex);
    }
    const std::vector<Proc::SettingsEditStreamPtr> video = item.GetVideoStreams();
    // Every video stream is cleared, since MixerOf searches them all and a mixer left on a later
    // one would be read back as the choice.
    for (const Proc::SettingsEditStreamPtr& stream : video) {
        stream->RemoveSettings(Proc::SettingsSubtitleMixer::CLASS_ID, std::string());
    }
    if (!video.empty() && (burnStream >= 0 || burnTrack)) {
        auto mixer = std::make_shared<Proc::SettingsSubtitleMixer>();
        mixer->SetStreamIndex(burnStream);
        if (burnTrack) {
            mixer->SetFilePath(burnTrack->filePath);
            mixer->SetEncoding(burnTrack->encoding);
            mixer->SetShiftUs(burnTrack->shiftUs);
        }
        mixer->SetFontName(choice.style.fontName);
        mixer->SetTextColor(choice.style.textColor);
        mixer->SetOutlineColor(choice.style.outlineColor);
        mixer->SetPosition(choice.style.position);
        video.front()->SetSettings(mixer, std::string());
    }

    auto soft = std::make_shared<Proc::SettingsSubtitleSoft>();
    for (const Track& track : choice.files) {
        // Compares addresses, not paths, so the loop must run over choice.files itself and not a
        // copy; with a null burnTrack every file becomes a track.
        if (&track != burnTrack) {
            soft->AddTrack(track);
        }
    }
    const Proc::ModelItemWithStreamsPtr model = item.GetModelItemWithStreams();
    // Without tracks the setting is removed, so that tracks from an earlier write do not stay on
    // the item.
    if (soft->GetTracks().empty()) {
        model->RemoveSettings(Proc::SettingsSubtitleSoft::CLASS_ID);
    } else {
        model->SetSettings(soft);
    }
}

} // namespace Subtitles
} // namespace Ostrel
} // namespace Zelmar
