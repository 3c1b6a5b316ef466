#pragma once

#include "base/FilePath/ioPath.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaData/DataVideoFF.h"
#include "media/MediaData/ItemMetadata.h"
#include "media/MediaData/avTime.h"
#include "media/OstrelCore/BitrateRange.h"
#include "media/OstrelCore/CutInterval.h"
#include "media/OstrelCore/DataItemStatus.h"
#include "media/OstrelCore/EffectsAvailabilitySettings.h"
#include "media/OstrelCore/ModelItem.h"
#include "media/OstrelCore/ModelStreamInfo.h"
#include "media/OstrelCore/SubtitlesManager.h"
#include "media/OstrelCore/TranscodingFeatures.h"
#include "media/OstrelCore/TrimmedPreset.h"
#include "media/ProcessingApi/PlayMode.h"
#include "media/ProcessingApi/ProcessingError.h"
#include "media/ProcessingApi/ViewStreams.h"
#include "media/ProcessingSettings/ModelItemWithStreams.h"
#include "media/ProcessingSettings/SettingsEditStream.h"

#include <boost/optional.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Zelmar {

class TranscoderModel;

// One input of the conversion list: its source and what analysis found in it, the output preset
// and destination, the state of its conversion and its processing settings. The model, the
// analysis workers and the transcoder touch it from their threads, so every accessor locks and
// returns copies; the edit streams and the processing model are shared objects of their own.
class DataItem {
public:
    // The uid is given by the model; a stand-alone item (the upscaling tool's) has one of its own.
    DataItem(const ioPath& source, Conf::IPresetPtr preset);
    DataItem(const DataItem&) = delete;
    DataItem& operator=(const DataItem&) = delete;
    ~DataItem();

    // A copy independent of this item, processing settings included, with the same uid. The flag is
    // accepted for the callers' sake: a clone never shares settings with its original, because the
    // callers edit clones (cut segments, preview clips) while the original stays in the list.
    std::shared_ptr<DataItem> Clone(bool deep = true) const;

    // Analyses the source here and now (the list does it on its workers instead); throws
    // Core::IOException when the source cannot be opened or is damaged, the status telling which.
    void ExtractStreamsInfo();

    std::uint32_t GetUid() const { return m_uid; }

    // UTF-8: the file name without extension, or the DVD title's name.
    std::string GetTitle() const;
    ioPath GetSourcePath() const;
    bool IsDVD() const;
    // 1-based title of a DVD item; 0 for files.
    int GetDVDTitle() const;

    ioPath GetDestinationPath() const;
    void SetDestinationPath(const ioPath& path);
    // The name the user typed for this item alone; empty while the list's rule names it.
    std::string GetDestinationSuffix() const;

    DataItemStatus GetStatus() const;
    void SetStatus(DataItemStatus status);
    int GetProgressPercent() const;
    void SetProgressPercent(int percent);
    Proc::ProcessingError GetProcessingError() const;
    void SetProcessingError(const Proc::ProcessingError& error);
    // Opened and not busy: ready, converted, failed or after an export.
    bool IsValidForTranscoding() const;

    Conf::IPresetPtr GetPreset() const;
    // A new preset also starts a new trimmed preset from it.
    void UpdatePreset(const Conf::IPresetPtr& preset);
    TrimmedPreset GetTrimmedPreset() const;
    void SetTrimmedPreset(const TrimmedPreset& preset);

    Proc::ItemMetadata GetSourceMetadata() const;
    // The picture shown for the item, RGBA; null for sources without a picture.
    boost::intrusive_ptr<const Proc::DataVideoFF> GetPreview() const;
    bool IsImage() const;

    std::vector<ModelStreamInfo> GetVideoStreamsInfo() const;
    std::vector<ModelStreamInfo> GetAudioStreamsInfo() const;
    std::vector<ModelStreamInfo> GetSubtitleStreamsInfo() const;
    std::vector<ModelStreamInfo> GetEnabledAudioStreamsInfo() const;
    bool GetStreamEnabled(int streamId) const;
    // Unknown stream ids are ignored.
    void EnableStream(int streamId);
    void DisableStream(int streamId);
    void DisableAllAudioStreams();
    // Position in GetAudioStreamsInfo() of the first enabled audio stream, -1 for none.
    int GetSelectedAudioStream() const;

    // One edit stream per video (audio) stream of GetVideoStreamsInfo() (GetAudioStreamsInfo()), same order.
    std::vector<Proc::SettingsEditStreamPtr> GetVideoStreams() const;
    std::vector<Proc::SettingsEditStreamPtr> GetAudioStreams() const;
    Proc::ModelItemWithStreamsPtr GetModelItemWithStreams() const;
    // The streams of the source and of the outputs presets would give, as the item is now.
    Proc::ModelItemPtr GetModelItem() const;
    // The preview's sources of the item in a play mode: the source view (1, 17) with the settings of
    // the visible tools, or the output view (2, 18) as the conversion will make it; see
    // OstrelCore::ViewStreamsBuilder. Throws Core::IOException when the source is gone or unreadable.
    Proc::ViewStreams GetViewStreams(Proc::PlayMode mode, const std::set<std::string>& visibleEffectIds) const;
    SubtitlesManager* GetSubtitlesManager() const { return m_subtitles.get(); }
    // Burns in the subtitle stream chosen in the subtitles manager, or none.
    void UpdateSubtitlesSettings();

    // The output's length in microseconds: the source's, shortened by the cut filter. Both values
    // of the flag give the same length; it is kept for the callers.
    avTime GetDestinationDuration(bool exact = true) const;
    // The output's bitrate in bit/s for the item's own trimmed preset, or for another one; with
    // mainStreamOnly, of the main stream alone (the video, else the first enabled audio stream).
    ClientAPI::BitrateRange GetOutputBitrate() const;
    ClientAPI::BitrateRange GetOutputBitrate(const TrimmedPreset& preset, bool mainStreamOnly) const;
    void SetOutputSizePredicted(std::uint64_t bytes);
    boost::optional<std::uint64_t> GetOutputSizePredicted() const;
    EffectsAvailabilitySettings GetEffectsAvailabilitySettings() const;
    // The chosen streams go into the output of the item's preset as they are, without decoding.
    bool IsLosslessSupported() const;

    // The trim editor's segments, kept and deleted alike. The deleted ones are what the conversion
    // leaves out: setting the list replaces the item's cut filter, resetting it removes the filter.
    void SetCutIntervals(const std::vector<Ostrel::Entities::CutInterval>& intervals);
    void ResetCutIntervals();
    std::vector<Ostrel::Entities::CutInterval> GetCutIntervals() const;

    bool IsChecked() const;
    void SetChecked(bool checked);
    bool GetAutoConvertFlag() const;
    void SetAutoConvertFlag(bool autoConvert);
    TranscodingFeatures GetTranscodingFeatures() const;
    void SetTranscodingFeatures(TranscodingFeatures features);
    bool IsLowVolume() const;
    void SetLowVolume(bool lowVolume);

    // Takes over the processing settings, cut segments, stream choice and subtitle choice of a
    // working copy.
    void ApplySettingsFromItem(const DataItem& other);
    // Same processing settings, stream choice and subtitle choice.
    bool operator==(const DataItem& other) const;
    bool operator!=(const DataItem& other) const { return !(*this == other); }

    // What analysis found; stream infos become edit streams and the stream choice starts with the
    // first video and the first audio stream.
    struct AnalysisResult {
        DataItemStatus status = DataItemStatusAnalyzing;
        Proc::ProcessingError error;
        Proc::ItemMetadata metadata;
        std::vector<ModelStreamInfo> video;
        std::vector<ModelStreamInfo> audio;
        std::vector<ModelStreamInfo> subtitle;
        boost::intrusive_ptr<const Proc::DataVideoFF> preview;
        bool isImage = false;
    };
    void SetAnalysisResult(const AnalysisResult& result);

    // A DVD title item reads its source folder through libdvdread.
    void SetDVDTitle(int title, const std::string& titleName);

private:
    friend class TranscoderModel;
    DataItem(std::uint32_t uid, const ioPath& source, Conf::IPresetPtr preset);
    void SetUid(std::uint32_t uid) { m_uid = uid; }
    void SetDestination(const ioPath& path, const std::string& suffix);

    static std::uint32_t NextStandaloneUid();

    std::uint32_t m_uid = 0;
    mutable std::mutex m_mutex;
    ioPath m_source;
    std::string m_title;
    int m_dvdTitle = 0;
    ioPath m_destination;
    std::string m_destinationSuffix;
    DataItemStatus m_status = DataItemStatusAnalyzing;
    int m_progress = 0;
    Proc::ProcessingError m_error;
    Conf::IPresetPtr m_preset;
    TrimmedPreset m_trimmedPreset;
    Proc::ItemMetadata m_metadata;
    boost::intrusive_ptr<const Proc::DataVideoFF> m_preview;
    bool m_isImage = false;
    std::vector<ModelStreamInfo> m_video;
    std::vector<ModelStreamInfo> m_audio;
    std::vector<ModelStreamInfo> m_subtitle;
    std::set<int> m_enabledStreams;
    boost::optional<std::uint64_t> m_predictedSize;
    bool m_checked = true;
    bool m_autoConvert = false;
    TranscodingFeatures m_features = TranscodingFeaturesNone;
    bool m_lowVolume = false;
    Proc::ModelItemWithStreamsPtr m_modelItem;
    std::vector<Ostrel::Entities::CutInterval> m_cutIntervals;
    std::unique_ptr<SubtitlesManager> m_subtitles;
};

using DataItemPtr = std::shared_ptr<DataItem>;

} // namespace Zelmar
