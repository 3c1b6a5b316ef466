#pragma once

class QAbstractButton;
class QComboBox;
class QObject;
class QSlider;
class QSpinBox;

// Connects an editor panel's controls to its tab's statistics, after the panel's own handlers,
// so that each change of a control records the control's value.
namespace Zelmar::Ostrel {

struct ColorCorrectionControls {
    QSlider* brightness;
    QSlider* contrast;
    QSlider* hue;
    QSlider* saturation;
    QSlider* noise;
    QAbstractButton* autoContrast;
    QAbstractButton* magicEnhance;
    QAbstractButton* autoWhiteBalance;
    QAbstractButton* removeNoise;
};
void RecordColorCorrectionControls(QObject* context, const ColorCorrectionControls& controls);

// The spin boxes follow their sliders and typed values alike.
struct StabilizationControls {
    QSpinBox* accuracy;
    QSpinBox* shaking;
    QSpinBox* radius;
    QSpinBox* smoothing;
    // Item data 0 none, 1 fixed, 2 adaptive.
    QComboBox* edgeCropping;
};
void RecordStabilizationControls(QObject* context, const StabilizationControls& controls);

} // namespace Zelmar::Ostrel
