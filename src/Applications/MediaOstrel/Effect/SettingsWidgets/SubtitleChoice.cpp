/*
 * Translates between a SubtitleChoice and the places where an item keeps its subtitle state:
 * enabled streams, the file tracks on the model item, and the mixer setting on a video stream.
 * FromItem gathers these into one value and WriteToItem spreads the value out again, replacing
 * what was there. A burnt-in file is held by the mixer alone, so reading has to put it back among
 * the files.
 */
#include "Effect/SettingsWidgets/SubtitleChoice.h"

#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/SubtitlesManager.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEditStream.h"
#include "media/ProcessingSettings/SettingsSubtitleMixer.h"

#include <algorithm>

namespace Zelmar::Ostrel {

namespace {

// Returns the first mixer found on any video stream, or null if there is none.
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
        // A stream index of 0 or more wins over a file path, so at most one of burnStream and
        // burnFile gets set.
        if (mixer->GetStreamIndex() >= 0) {
            choice.burnStream = mixer->GetStreamIndex();
        } else if (!mixer->GetFilePath().empty()) {
            choice.burnFile = mixer->GetFilePath();
            const bool listed = std::any_of(choice.files.begin(), choice.files.end(),
                [&](const Proc::SettingsSubtitleSoft::Track& track) { return track.filePath == choice.burnFile; });
            if (!listed) {
                // The mixer yields only the path, so the track's other two fields stay empty and
                // the file goes to the end of the list.
                choice.files.push_back({ choice.burnFile, std::string(), std::string() });
            }
        }
    }
    return choice;
}

void SubtitleChoice::WriteToItem(DataItem& item, const SubtitleChoice& choice)
{
    const std::vector<ModelStreamInfo> streams = item.GetSubtitleStreamsInfo();
    // Counts from 1, with 0 for none: with stream ids 2, 3 and 5 and burnStream 3, burnIndex
    // becomes 2.
    std::size_t burnIndex = 0;
    int burnStream = -1;
    for (std::size_t index = 0; index < streams.size(); ++index) {
        const int id = streams[index].streamId;
        if (choice.keptStreams.count(id)) {
            item.EnableStream(id);
        } else {
            item.DisableStream(id);
        }
        if (id == choice.burnStream) {
            burnIndex = index + 1;
            burnStream = id;
        }
    }
    // A file path is burnt in only when it is one of the added files.
    std::string burnFile;
    // Also reached when the chosen stream id is not among the item's streams, because burnStream
    // is then still -1.
    if (burnStream < 0 && !choice.burnFile.empty()) {
        const bool listed = std::any_of(choice.files.begin(), choice.files.end(),
            [&](const Proc::SettingsSubtitleSoft::Track& track) { return track.filePath == choice.burnFile; });
        if (listed) {
            burnFile = choice.burnFile;
        }
    }

    if (SubtitlesManager* manager = item.GetSubtitlesManager()) {
        manager->SetStreamChecked(burnIndex);
    }
    const std::vector<Proc::SettingsEditStreamPtr> video = item.GetVideoStreams();
    // Cleared from all video streams, not just the first, since MixerOf would find one left on a
    // later stream.
    for (const Proc::SettingsEditStreamPtr& stream : video) {
        stream->RemoveSettings(Proc::SettingsSubtitleMixer::CLASS_ID, std::string());
    }
    if (!video.empty() && (burnStream >= 0 || !burnFile.empty())) {
        auto mixer = std::make_shared<Proc::SettingsSubtitleMixer>();
        mixer->SetStreamIndex(burnStream);
        mixer->SetFilePath(burnFile);
        video.front()->SetSettings(mixer, std::string());
    }

    auto soft = std::make_shared<Proc::SettingsSubtitleSoft>();
    for (const Proc::SettingsSubtitleSoft::Track& track : choice.files) {
        if (track.filePath != burnFile) {
            soft->AddTrack(track);
        }
    }
    const Proc::ModelItemWithStreamsPtr model = item.GetModelItemWithStreams();
    // No tracks means no setting at all, not a setting with an empty list.
    if (soft->GetTracks().empty()) {
        model->RemoveSettings(Proc::SettingsSubtitleSoft::CLASS_ID);
    } else {
        model->SetSettings(soft);
    }
}

} // namespace Zelmar::Ostrel
