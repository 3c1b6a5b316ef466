/*
 * Wires the controls of two editor panels to the statistics handlers of their tabs. Each change
 * travels from the control's Qt signal through a small lambda to the matching setter, which
 * receives the new value. The context object bounds the connections: Qt drops them when it or the
 * control is destroyed. The structs of controls are read only while connecting.
 */
#include "Statistics/EditorPanelStatistics.h"

#include "Statistics/EditorTabStatisticsHandlers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

namespace Zelmar::Ostrel {

namespace {

// The setter is captured by copy because the connection outlives this call.
template <class Setter> void RecordSlider(QObject* context, QSlider* slider, Setter setter)
{
    QObject::connect(slider, &QSlider::valueChanged, context, [setter](int value) { setter(value); });
}

template <class Setter> void RecordSpinBox(QObject* context, QSpinBox* spinBox, Setter setter)
{
    // qOverload picks the int signal, as QSpinBox can have a text overload of the same name.
    QObject::connect(
        spinBox, qOverload<int>(&QSpinBox::valueChanged), context, [setter](int value) { setter(value); });
}

template <class Setter> void RecordBox(QObject* context, QAbstractButton* box, Setter setter)
{
    // The toggled signal also fires when code changes the check state, not just on a click, and
    // only a checkable button emits it.
    QObject::connect(box, &QAbstractButton::toggled, context, [setter](bool checked) { setter(checked); });
}

} // namespace

void RecordColorCorrectionControls(QObject* context, const ColorCorrectionControls& controls)
{
    // The lambdas keep a reference to this handler, so it has to outlive the connections.
    ColorCorrectionStatisticsHandler& s = ColorCorrectionStatisticsHandler::GetInstance();
    RecordSlider(context, controls.brightness, [&s](int v) { s.SetBrightness(v); });
    RecordSlider(context, controls.contrast, [&s](int v) { s.SetContrast(v); });
    RecordSlider(context, controls.hue, [&s](int v) { s.SetHue(v); });
    RecordSlider(context, controls.saturation, [&s](int v) { s.SetSaturation(v); });
    RecordSlider(context, controls.noise, [&s](int v) { s.SetNoiseLevel(v); });
    RecordBox(context, controls.autoContrast, [&s](bool c) { s.SetAutoContrastChecked(c); });
    RecordBox(context, controls.magicEnhance, [&s](bool c) { s.SetMagicEnhanceChecked(c); });
    RecordBox(context, controls.autoWhiteBalance, [&s](bool c) { s.SetAutoWhiteBalanceChecked(c); });
    RecordBox(context, controls.removeNoise, [&s](bool c) { s.SetRemoveNoiseChecked(c); });
}

void RecordStabilizationControls(QObject* context, const StabilizationControls& controls)
{
    StabilizationStatisticsHandler& s = StabilizationStatisticsHandler::GetInstance();
    RecordSpinBox(context, controls.accuracy, [&s](int v) { s.SetAccuracy(v); });
    RecordSpinBox(context, controls.shaking, [&s](int v) { s.SetShaking(v); });
    RecordSpinBox(context, controls.radius, [&s](int v) { s.SetRadius(v); });
    RecordSpinBox(context, controls.smoothing, [&s](int v) { s.SetSmoothing(v); });
    // A local copy of the pointer for the lambda to capture, since the controls struct may be gone
    // when the signal arrives.
    QComboBox* combo = controls.edgeCropping;
    QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), context, [&s, combo](int index) {
        const QVariant data = combo->itemData(index);
        // The item's data wins over its position: an item at index 1 with data 2 records 2, and
        // without data it records 1. When the selection is cleared the index is -1, which has no
        // data, so -1 is recorded.
        s.SetEdgeCroppingMode(data.isValid() ? data.toInt() : index);
    });
}

} // namespace Zelmar::Ostrel
