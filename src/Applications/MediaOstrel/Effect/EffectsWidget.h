#pragma once

#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace Zelmar {

class CropSettingsWidget;
class AdjustAudioSettingsWidget;
class AdjustVideoSettingsWidget;
class TrimToolPanel;
class WatermarkWidget;
namespace Ostrel {
namespace Adapters {
class ICropPanelPresenter;
}
namespace UseCases {
class IRotatePresenter;
}
class SubtitlesSettingsProxy;
class EffectsSettingsWidget;
class StabilizerSettingsWidget;
}

// The editor page beside the preview: one page per tool, and under it the tool's Reset and
// Apply, the "apply to all files" choice, the line that tells an edit was applied, and Done.
// The page keeps no edit state: it shows what the effect controller tells it.
class EffectsWidget : public QWidget {
    Q_OBJECT
public:
    explicit EffectsWidget(QWidget* parent = nullptr);
    ~EffectsWidget() override;

    void ShowEffectSettings(const std::string& effectId);
    void SetApplyEnabled(bool enabled);
    void SetResetEnabled(bool enabled);
    void SetEffectApplied(bool applied);
    void SetApplyToAllVisible(bool visible);
    void SetApplyToAllChecked(bool checked);

    QPushButton* GetApplyButton() const { return m_apply; }
    QPushButton* GetResetButton() const { return m_reset; }
    QPushButton* GetDoneButton() const { return m_done; }
    TrimToolPanel* GetTrimWidget() const { return m_trim; }
    WatermarkWidget* GetWatermarkWidget() const { return m_watermark; }
    Ostrel::SubtitlesSettingsProxy* GetSubtitlesWidget() const { return m_subtitles; }
    CropSettingsWidget* GetCropWidget() const { return m_crop; }
    std::shared_ptr<Ostrel::UseCases::IRotatePresenter> GetRotatePresenter() const { return m_rotatePresenter; }
    std::shared_ptr<Ostrel::Adapters::ICropPanelPresenter> GetCropPanelPresenter() const { return m_cropPanelPresenter; }
    AdjustAudioSettingsWidget* GetAdjustAudioWidget() const { return m_adjustAudio; }
    AdjustVideoSettingsWidget* GetAdjustVideoWidget() const { return m_adjustVideo; }
    Ostrel::EffectsSettingsWidget* GetEffectsSettingsWidget() const { return m_looks; }
    Ostrel::StabilizerSettingsWidget* GetStabilizerSettingsWidget() const { return m_stabilizer; }
    // The index of the page that shows the tool; -1 for an unknown id.
    int PageOf(const std::string& effectId) const;
    int CurrentPage() const;

signals:
    void ApplyToAllWasTriggered(bool checked);
    void SubtitlesIndexChanged(uint32_t index);
    void CaptionsActivated();
    void WatermarkActivated();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QStackedWidget* m_pages;
    TrimToolPanel* m_trim;
    WatermarkWidget* m_watermark = nullptr;
    Ostrel::SubtitlesSettingsProxy* m_subtitles = nullptr;
    CropSettingsWidget* m_crop = nullptr;
    std::shared_ptr<Ostrel::UseCases::IRotatePresenter> m_rotatePresenter;
    std::shared_ptr<Ostrel::Adapters::ICropPanelPresenter> m_cropPanelPresenter;
    AdjustAudioSettingsWidget* m_adjustAudio = nullptr;
    AdjustVideoSettingsWidget* m_adjustVideo = nullptr;
    Ostrel::EffectsSettingsWidget* m_looks = nullptr;
    Ostrel::StabilizerSettingsWidget* m_stabilizer = nullptr;
    std::map<std::string, int> m_pageOf;
    QList<QLabel*> m_placeholders;
    QLabel* m_appliedIcon;
    QLabel* m_appliedLabel;
    QCheckBox* m_applyToAll;
    QPushButton* m_reset;
    QPushButton* m_apply;
    QPushButton* m_done;
};

// The tool's name as the window shows it; empty for an id that is no tool.
QString GetEffectDisplayName(const std::string& effectId);

} // namespace Zelmar
