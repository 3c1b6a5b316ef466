#pragma once

#include "Constants/EffectKeys.h"

#include <map>
#include <string>

namespace Zelmar {
namespace Ostrel {

// Player view modes: 1 shows the input, 2 the output.
inline constexpr int InputViewMode = 1;
inline constexpr int OutputViewMode = 2;

// Which views of the player a tool allows, and which it starts with.
struct ToolViewModes {
    bool inputViewAllowed;
    bool outputViewAllowed;
    int defaultViewMode;

    // The view the player shows when the tool opens: the output when the tool's effect is
    // already applied and the tool allows it, else the tool's default.
    int ViewModeOnOpen(bool effectApplied) const
    {
        return effectApplied && outputViewAllowed ? OutputViewMode : defaultViewMode;
    }

    bool operator==(const ToolViewModes& other) const
    {
        return inputViewAllowed == other.inputViewAllowed && outputViewAllowed == other.outputViewAllowed
            && defaultViewMode == other.defaultViewMode;
    }
};

// Any tool not listed allows both views and starts with the output.
inline constexpr ToolViewModes DefaultToolViewModes = { true, true, OutputViewMode };

inline const std::map<std::string, ToolViewModes> ToolViewModesTable = {
    { EffectKeys::GUI_EFFECT_STABILIZER, { true, false, InputViewMode } },
    { EffectKeys::GUI_EFFECT_ADJUST_AUDIO, { true, true, OutputViewMode } },
    { EffectKeys::GUI_EFFECT_ADJUST_COLORS, { true, true, OutputViewMode } },
    { EffectKeys::GUI_EFFECT_EFFECTS, { true, true, OutputViewMode } },
    { EffectKeys::GUI_EFFECT_SUBTITLES, { true, true, OutputViewMode } },
    { EffectKeys::GUI_EFFECT_CAPTIONS, { true, true, OutputViewMode } },
    { EffectKeys::GUI_EFFECT_WATERMARK, { true, true, OutputViewMode } },
    { EffectKeys::GUI_EFFECT_CROP, { true, true, InputViewMode } },
    { EffectKeys::GUI_EFFECT_ROTATE, { true, true, InputViewMode } },
    { EffectKeys::FILTER_CUT_CONTROLLER, { false, true, OutputViewMode } },
};

ToolViewModes FindToolViewModes(const std::string& toolKey);

} // namespace Ostrel
} // namespace Zelmar
