#pragma once

namespace Zelmar {
namespace Proc {

// How an item is shown in a preview. The values are bit masks: bit 1 is the item's source as it
// is, bit 2 the item as it will be converted, bit 16 marks the views the preview player builds.
// So 3 stands for both views, 17 for the player's source view and 18 for its output view. Settings
// excluded for a mode apply to every view sharing one of its view bits (see
// SettingsEditStream::SetExcludedSettings).
enum PlayMode {
    PlayModeSource = 1,
    PlayModeOutput = 2,
    PlayModeSourceAndOutput = PlayModeSource | PlayModeOutput,
    PlayModePlayer = 16,
    PlayModePlayerSource = PlayModePlayer | PlayModeSource,
    PlayModePlayerOutput = PlayModePlayer | PlayModeOutput,
};

constexpr int PlayModeViewBits = PlayModeSource | PlayModeOutput;

// True for the views that show the item as it will be converted (2, 3, 18).
constexpr bool IsOutputView(int mode)
{
    return (mode & PlayModeOutput) != 0;
}

} // namespace Proc
} // namespace Zelmar
