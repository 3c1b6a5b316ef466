/*
 * Lays a slider and its number box side by side, and hands effect parameters to a preview without
 * letting a refusal stop the caller.
 */
#include "Effect/SettingsWidgets/WatermarkPageControls.h"

#include "Utils/IEffectParameterChangeHandler.h"
#include "base/PropertyTree/Property.h"
#include "ui/GuiToolkit/AdvancedSpinBox.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>

#include <glog/logging.h>

#include <exception>

namespace Zelmar::WatermarkPageControls {

QSpinBox* AddSliderAndCounter(QWidget* row, QHBoxLayout* rowLayout, QSlider* slider)
{
    auto* counter = new Gui::AdvancedSpinBox(row);
    counter->setObjectName(QStringLiteral("transparencyCounter"));
    counter->setRange(0, 100);
    counter->setMinimumSize(64, 24);
    counter->setFocusPolicy(Qt::ClickFocus);
    counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch of 1 gives the slider the row's spare width.
    rowLayout->addWidget(slider, 1);
    rowLayout->addSpacing(8);
    rowLayout->addWidget(counter);
    return counter;
}

void TellPreview(IEffectParameterChangeHandler* handler, const std::string& effectId, const Core::Property& parameters)
{
    // Having no handler is a normal case and is passed over silently.
    if (!handler) {
        return;
    }
    // Only exceptions derived from std::exception end here; others still reach the caller.
    try {
        handler->OnEffectParametersChanged(effectId, parameters);
    } catch (const std::exception& error) {
        LOG(WARNING) << "The " << effectId << " preview refused the parameters: " << error.what();
    }
}

} // namespace Zelmar::WatermarkPageControls
