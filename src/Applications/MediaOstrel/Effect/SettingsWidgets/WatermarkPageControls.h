#pragma once

#include <string>

class QHBoxLayout;
class QSlider;
class QSpinBox;
class QWidget;

namespace Zelmar {

class IEffectParameterChangeHandler;

namespace Core {
class Property;
}

// What the caption and image pages of the watermark tool build and do alike.
namespace WatermarkPageControls {

// The slider of the row, then the percent box "transparencyCounter" beside it, which takes
// typed values only (click focus), so that the wheel over the row goes to the slider.
QSpinBox* AddSliderAndCounter(QWidget* row, QHBoxLayout* rowLayout, QSlider* slider);

// Sends the parameters to the preview overlay, when the page has one. A refusal is logged: the
// conversion still gets what the page holds.
void TellPreview(IEffectParameterChangeHandler* handler, const std::string& effectId, const Core::Property& parameters);

} // namespace WatermarkPageControls
} // namespace Zelmar
