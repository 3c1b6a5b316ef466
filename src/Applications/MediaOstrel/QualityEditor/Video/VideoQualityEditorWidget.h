#pragma once

#include "QualityEditor/SliderValueMapping.h"
#include "Utils/IntervalScaler.h"
#include "Utils/Progress.h"
#include "media/MediaData/avTime.h"
#include "QualityEditor/QualityEditorFrame.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Zelmar {

enum class BitrateType : int;

namespace Ostrel {

// What the user sees of a video item's quality: a rate slider whose middle is the reference rate,
// the predicted file size, a quality slider for the variable rate, the rate type, a preview clip
// row, apply-to-all, Apply and Reset. It holds nothing of the item; the controller fills it.
class VideoQualityEditorWidget : public RateQualityEditorFrame {
    Q_OBJECT

public:
    struct Ui;

    explicit VideoQualityEditorWidget(QWidget* parent = nullptr);
    ~VideoQualityEditorWidget() override;

    void SetEditable(bool editable, bool hasStreams);
    void SetBitrateRange(std::uint64_t value, std::uint64_t minimum, std::uint64_t maximum, std::uint64_t reference);
    void SetFileSizeRange(std::uint64_t minimum, std::uint64_t maximum);
    void SetBitrateType(BitrateType type);
    void SetBitrateTypeEnabled(bool enabled);
    void SetPreviewRange(avTime minimum, avTime maximum);
    void SetPreviewDuration(avTime duration);
    void SetBitrate(std::uint64_t bitrate);
    void SetFileSize(std::uint64_t size);
    void SetVBRQuality(int quality);
    void SetQualityLevel(int level);
    void SetPreviewInProgress(bool inProgress);

    const Ui& GetUi() const { return *m_ui; }

signals:
    void FileSizeEdited(std::uint64_t size);

public slots:
    void OnQualitySliderChanged(int sliderPosition);
    void OnVBRSliderChanged(int value);
    void OnFileSizeSpinBoxChanged(double value);
    void OnBitrateSpinBoxChanged(double value);
    void OnPreviewTimeChanged(double value);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetTexts();
    void UpdateQualityTexts();

    std::uint64_t m_minimumBitrate = 0;
    std::uint64_t m_maximumBitrate = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_minimumSize = 0;
    std::uint64_t m_maximumSize = std::numeric_limits<std::uint64_t>::max();
    SliderValueMapping m_mapping;
    std::unique_ptr<Ui> m_ui;
    bool m_updating = false;
    bool m_bitrateBeingEdited = false;
    bool m_sizeBeingEdited = false;
};

} // namespace Ostrel
} // namespace Zelmar
