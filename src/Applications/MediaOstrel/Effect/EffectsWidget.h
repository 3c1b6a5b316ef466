#pragma once

#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Ui {
class EffectsWidget;
}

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
} // namespace Ostrel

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

    QToolButton* GetApplyButton() const;
    QToolButton* GetResetButton() const;
    QToolButton* GetDoneButton() const;
    TrimToolPanel* GetTrimWidget() const;
    WatermarkWidget* GetWatermarkWidget() const;
    Ostrel::SubtitlesSettingsProxy* GetSubtitlesWidget() const;
    CropSettingsWidget* GetCropWidget() const;
    std::shared_ptr<Ostrel::UseCases::IRotatePresenter> GetRotatePresenter() const { return m_rotatePresenter; }
    std::shared_ptr<Ostrel::Adapters::ICropPanelPresenter> GetCropPanelPresenter() const
    {
        return m_cropPanelPresenter;
    }
    AdjustAudioSettingsWidget* GetAdjustAudioWidget() const;
    AdjustVideoSettingsWidget* GetAdjustVideoWidget() const;
    Ostrel::EffectsSettingsWidget* GetEffectsSettingsWidget() const;
    Ostrel::StabilizerSettingsWidget* GetStabilizerSettingsWidget() const;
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
    std::unique_ptr<Ui::EffectsWidget> m_ui;
    std::map<std::string, int> m_pageOf;
    std::shared_ptr<Ostrel::UseCases::IRotatePresenter> m_rotatePresenter;
    std::shared_ptr<Ostrel::Adapters::ICropPanelPresenter> m_cropPanelPresenter;
};

// The tool's name as the window shows it; empty for an id that is no tool.
QString GetEffectDisplayName(const std::string& effectId);

} // namespace Zelmar
