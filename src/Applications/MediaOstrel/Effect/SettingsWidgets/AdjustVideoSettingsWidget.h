#pragma once

#include "Effect/AbstractItemEditor.h"

#include <memory>

namespace Ui {
class AdjustVideoSettingsWidget;
}

namespace Zelmar {

class PreviewChangeThrottle;

namespace Proc {
class DeprecatedSettingsEffectDenoiseChromaLuma;
}

// The "Adjust video" tool: brightness, contrast, hue and saturation, the automatic contrast,
// white balance and enhancement switches, and picture denoising. Every change goes onto all video
// streams of the working copy at once.
class AdjustVideoSettingsWidget : public Ostrel::AbstractItemEditor {
    Q_OBJECT
public:
    explicit AdjustVideoSettingsWidget(QWidget* parent = nullptr);
    ~AdjustVideoSettingsWidget() override;

    void SetEditorActive() override;
    void ReleaseItem() override;
    void ResetEffect(const std::string& ownerId) override;
    void ResetControls() override;

    // The stored hue (0 to 359) of a hue slider position (-180 to 180), and back.
    static int HueOfSlider(int slider);
    static int SliderOfHue(int hue);
    // The four denoise strengths of a noise slider position (0 to 100).
    static Proc::DeprecatedSettingsEffectDenoiseChromaLuma DenoiseOfSlider(int slider);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyEnablingRules();
    void WriteColours();
    void WriteDenoise();
    void RemoveDenoise();
    // The controls show what the item holds; true when it holds any of the panel's settings.
    bool LoadFromItem(const DataItem& item);

    std::unique_ptr<Ui::AdjustVideoSettingsWidget> m_ui;
    // While a slider is dragged the preview is rebuilt at most this often, not at every step.
    PreviewChangeThrottle* m_previewChanges;
};

} // namespace Zelmar
