#pragma once

#include "QualityEditor/RateQualityController.h"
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
class AudioQualityController : public RateQualityController, public IItemSizePredictorObserver {
    Q_OBJECT

public:
    // Longer items get no prediction: the size reckoned from the rate stands.
    static constexpr avTime SizePredictionLimit = 600000000;
    static constexpr std::uint64_t FallbackMinimumBitrate = 32000;
    static constexpr std::uint64_t FallbackMaximumBitrate = 512000;

    AudioQualityController(IDataItemSourceChangeable* source, QObject* parent = nullptr);
    ~AudioQualityController() override;

    void SetEditor(QSharedPointer<AudioQualityEditorWidget> editor);
    void SetPredictor(std::shared_ptr<IItemSizePredictor> predictor);
    void UpdatePrediction();

    void Apply() override;
    void OnPredictionFinished(bool success, std::uint64_t predictedSize) override;

    void SetBitrate(std::uint64_t bitrate) override;
    void SetVBRQuality(int quality) override;
    // 0 keeps the source's.
    void SetSampleRate(int sampleRate);
    void SetChannels(int channels);

    static bool IsLosslessCodec(const std::string& codecId);
    static bool IsVBRCodec(const std::string& codecId);

public slots:
    void SetPreviewClipProgress(Zelmar::Progress progress) { SetPreviewProgress(progress); }
    void SetPreviewClipInProgress(bool inProgress) { SetPreviewInProgress(inProgress); }

public:
    // What the editor shows; for the window and for checks.
    bool HasAudio() const { return m_hasAudio; }
    bool IsBitrateEditable() const { return m_hasAudio && m_bitrateEditable; }
    bool IsModified() const { return m_preset.modified; }
    std::uint64_t GetBitrate() const { return m_bitrate; }
    const std::vector<std::uint64_t>& GetBitrates() const { return m_bitrates; }
    const std::vector<int>& GetSampleRates() const { return m_sampleRates; }
    const std::vector<int>& GetChannelCounts() const { return m_channelCounts; }
    int GetSampleRate() const { return m_preset.GetAudioSampleRate(); }
    int GetChannels() const { return m_preset.GetAudioChannels(); }
    std::uint64_t GetOutputSize() const { return m_outputSize; }
    bool IsPredictionPending() const { return m_predictionPending; }

private:
    RateQualityEditorFrame* Frame() const override;
    void LoadSettings(boost::optional<BitrateType> requested) override;
    void OnBitrateTypeAccepted() override;
    std::string GetAudioCodecId() const;
    void UpdateBitrateLimits();
    void UpdateFormatLists();
    void OnFormatChanged();
    void UpdateEditor();
    void UpdateEditorValues() override;
    void UpdatePredictedSize();
    bool IsSizePredictionAvailable() const { return m_duration <= SizePredictionLimit; }

    bool m_hasAudio = true;
    std::vector<std::uint64_t> m_bitrates;
    std::vector<int> m_sampleRates;
    std::vector<int> m_channelCounts;
    bool m_predictionPending = false;
    bool m_vorbis = true;
    QSharedPointer<AudioQualityEditorWidget> m_editor;
    std::shared_ptr<IItemSizePredictor> m_predictor;
};

} // namespace Ostrel
} // namespace Zelmar
