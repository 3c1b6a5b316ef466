#pragma once

#include "QualityEditor/IQualityController.h"
#include "QualityEditor/Video/VideoQualityController.h"
#include "Utils/Progress.h"
#include "media/MediaData/avTime.h"
#include "media/OstrelCore/IDataItemSourceChangeable.h"
#include "media/OstrelCore/Transcoder/IItemSizePredictor.h"
#include "media/OstrelCore/Transcoder/IItemSizePredictorObserver.h"
#include "media/OstrelCore/TrimmedPreset.h"

#include <QObject>
#include <QSharedPointer>

#include <boost/optional.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zelmar {

class DataItem;

namespace Ostrel {

class AudioQualityEditorWidget;

// The logic behind an audio item's quality editor: a working copy of the item's output preset, the
// constant rates its encoder offers, a variable quality where the encoder has one, the output's
// sample rate and channels, and the predicted output size. The item is written only by Apply and
// Reset; a prediction reaches the item with Apply, never before.
class AudioQualityController : public QObject, public IQualityController, public IItemSizePredictorObserver {
    Q_OBJECT

public:
    static constexpr avTime DefaultPreviewClipDuration = 30000000;
    // Longer items get no prediction: the size reckoned from the rate stands.
    static constexpr avTime SizePredictionLimit = 600000000;
    static constexpr std::uint64_t FallbackMinimumBitrate = 32000;
    static constexpr std::uint64_t FallbackMaximumBitrate = 512000;

    AudioQualityController(IDataItemSourceChangeable* source, QObject* parent = nullptr);
    ~AudioQualityController() override;

    void SetItem(std::uint32_t itemUid);
    void SetEditor(QSharedPointer<AudioQualityEditorWidget> editor);
    void SetPredictor(std::shared_ptr<IItemSizePredictor> predictor);
    void UpdatePrediction();

    int GetQualityLevel() override;
    void Apply() override;
    void OnPredictionFinished(bool success, std::uint64_t predictedSize) override;

    void SetBitrate(std::uint64_t bitrate);
    void SetVBRQuality(int quality);
    void SetBitrateType(BitrateType type);
    // 0 keeps the source's.
    void SetSampleRate(int sampleRate);
    void SetChannels(int channels);
    void SetApplyToAll(bool applyToAll);
    void Reset();
    void SetPreviewClipDuration(avTime duration);
    void RequestPreviewClip();

    static bool IsLosslessCodec(const std::string& codecId);
    static bool IsVBRCodec(const std::string& codecId);

public slots:
    void SetPreviewClipProgress(Zelmar::Progress progress);
    void SetPreviewClipInProgress(bool inProgress);

public:
    // What the editor shows; for the window and for checks.
    bool HasItem() const { return m_item != nullptr; }
    bool HasAudio() const { return m_hasAudio; }
    bool IsBitrateEditable() const { return m_hasAudio && m_bitrateEditable; }
    bool IsVBRAvailable() const { return m_vbrAvailable; }
    bool IsModified() const { return m_preset.modified; }
    BitrateType GetBitrateType() const { return m_bitrateType; }
    std::uint64_t GetReferenceBitrate() const { return m_referenceBitrate; }
    std::uint64_t GetBitrate() const { return m_currentBitrate; }
    std::uint64_t GetMinimumBitrate() const { return m_minimumBitrate; }
    std::uint64_t GetMaximumBitrate() const { return m_maximumBitrate; }
    const std::vector<std::uint64_t>& GetBitrates() const { return m_bitrates; }
    const std::vector<int>& GetSampleRates() const { return m_sampleRates; }
    const std::vector<int>& GetChannelCounts() const { return m_channelCounts; }
    int GetSampleRate() const { return m_preset.GetAudioSampleRate(); }
    int GetChannels() const { return m_preset.GetAudioChannels(); }
    std::uint64_t GetOutputSize() const { return m_outputSize; }
    std::uint64_t GetMinimumSize() const { return m_minimumSize; }
    std::uint64_t GetMaximumSize() const { return m_maximumSize; }
    int GetVBRQuality() const { return m_vbrQuality; }
    bool IsPredictionPending() const { return m_predictionPending; }
    const TrimmedPreset& GetWorkingPreset() const { return m_preset; }

signals:
    void PreviewClipRequested(uint32_t itemUid, qint64 clipDuration);
    void PreviewClipAborted();
    void BitrateTypeChanged(int type);
    void ApplyBitrateToAll(uint32_t itemUid);

private:
    void Load(boost::optional<BitrateType> requested);
    std::string GetAudioCodecId() const;
    void UpdateBitrateLimits();
    void UpdateFormatLists();
    void UpdateSizes();
    void OnFormatChanged();
    void UpdateEditor();
    void UpdateEditorValues();
    void UpdatePredictedSize();
    void UpdateApplyResetEnabled();
    bool IsSizePredictionAvailable() const { return m_duration <= SizePredictionLimit; }
    bool IsItemStillListed() const;

    IDataItemSourceChangeable* m_source;
    std::shared_ptr<DataItem> m_item;
    TrimmedPreset m_preset;
    bool m_hasAudio = true;
    BitrateType m_bitrateType = BitrateType::CBR;
    std::uint64_t m_referenceBitrate = 0;
    std::uint64_t m_currentBitrate = 0;
    std::uint64_t m_minimumBitrate = 0;
    std::uint64_t m_maximumBitrate = 0;
    std::uint64_t m_outputSize = 0;
    std::uint64_t m_minimumSize = 0;
    std::uint64_t m_maximumSize = 0;
    std::uint64_t m_otherStreamsSize = 0;
    std::vector<std::uint64_t> m_bitrates;
    std::vector<int> m_sampleRates;
    std::vector<int> m_channelCounts;
    int m_vbrQuality = 80;
    bool m_vbrAvailable = true;
    bool m_applyToAll = false;
    avTime m_duration = 0;
    avTime m_previewClipDuration = DefaultPreviewClipDuration;
    bool m_bitrateEditable = false;
    bool m_predictionPending = false;
    bool m_vorbis = true;
    QSharedPointer<AudioQualityEditorWidget> m_editor;
    std::shared_ptr<IItemSizePredictor> m_predictor;
};

} // namespace Ostrel
} // namespace Zelmar
