#pragma once

#include "Utils/IntervalScaler.h"
#include "Utils/Progress.h"
#include "media/MediaData/avTime.h"
#include "QualityEditor/QualityEditorFrame.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QTimer;

namespace Zelmar {

enum class BitrateType : int;

namespace Ostrel {

// What the user sees of an audio item's quality: a slider over the constant rates the encoder
// offers (with the same rates in a drop-down), a quality slider for the variable rate, the
// output's sample rate and channels, the quality level and predicted size, a preview clip row,
// apply-to-all, Apply and Reset. It holds nothing of the item; the controller fills it.
class AudioQualityEditorWidget : public RateQualityEditorFrame {
    Q_OBJECT
    Q_PROPERTY(QString loadingAnimation READ GetLoadingAnimation WRITE SetLoadingAnimation)

public:
    struct Ui;

    explicit AudioQualityEditorWidget(QWidget* parent = nullptr);
    ~AudioQualityEditorWidget() override;

    // Not editable: the warning (no streams, or a format whose output cannot change) and a
    // disabled editor.
    void SetEditable(bool editable, bool hasStreams);
    // An encoder without rates to choose (lossless, or without a list) disables the rate controls
    // only; the sample rate and channels stay.
    void SetBitrateEditable(bool editable);
    void SetBitrates(const std::vector<std::uint64_t>& bitrates);
    void SetBitrate(std::uint64_t bitrate);
    // 0 stands for the source's.
    void SetSampleRates(const std::vector<int>& sampleRates);
    void SetSampleRate(int sampleRate);
    void SetChannelCounts(const std::vector<int>& channelCounts);
    void SetChannels(int channels);
    void SetBitrateType(BitrateType type);
    void SetVBRAvailable(bool available);
    void SetVBRQuality(int quality);
    void SetQualityLevel(int level);
    void SetFileSize(std::uint64_t bytes);
    void SetSizeState(int status);
    void SetPreviewRange(avTime minimum, avTime maximum);
    void SetPreviewDuration(avTime duration);
    void SetPreviewInProgress(bool inProgress);

    QString GetLoadingAnimation() const;
    void SetLoadingAnimation(const QString& fileName);

    const Ui& GetUi() const { return *m_ui; }

signals:
    void SampleRateEdited(int sampleRate);
    void ChannelsEdited(int channels);

private slots:
    void OnQualitySliderChanged(int sliderPosition);
    void OnVBRSliderChanged(int sliderValue);
    void OnBitrateComboBoxSelected(int indexSelected);
    void OnPreviewTimeChanged(double value);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetTexts();
    void UpdateQualityTexts();
    void FillFormatBoxes();
    void ChooseType(int index);

    std::vector<std::uint64_t> m_bitrates;
    std::vector<int> m_sampleRates;
    std::vector<int> m_channelCounts;
    bool m_busy = false;
    bool m_bitrateEditable = true;
    std::unique_ptr<Ui> m_ui;
};

} // namespace Ostrel
} // namespace Zelmar
