#pragma once

#include "Effect/AbstractItemEditor.h"

#include <memory>

namespace Ui {
class AdjustAudioSettingsWidget;
}

namespace Zelmar {

class PreviewChangeThrottle;

// The "Adjust audio" tool: volume 0 to 400 %, loudness normalisation and a noise gate whose level
// is set in dB. Every change goes onto all audio streams of the working copy at once.
class AdjustAudioSettingsWidget : public Ostrel::AbstractItemEditor {
    Q_OBJECT
public:
    explicit AdjustAudioSettingsWidget(QWidget* parent = nullptr);
    ~AdjustAudioSettingsWidget() override;

    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override;

    // The next load checks "Normalize volume" and offers Apply: the person answered the file
    // list's low-volume prompt with "Boost Volume".
    void SetNormalizeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void WriteVolume();
    void WriteNoiseGate();
    void RemoveNoiseGate();
    void UpdateLowVolumeWarning();
    // The controls show what the item holds; true when it holds any of the panel's settings.
    bool LoadFromItem(const DataItem& item);

    std::unique_ptr<Ui::AdjustAudioSettingsWidget> m_ui;
    // While a slider is dragged the preview is rebuilt at most this often, not at every step.
    PreviewChangeThrottle* m_previewChanges;
    bool m_lowVolume = false;
    bool m_normalizeRequested = false;
};

} // namespace Zelmar
