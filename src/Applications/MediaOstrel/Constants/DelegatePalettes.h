#pragma once

#include <QColor>

#include <string>

namespace Zelmar {
namespace Ostrel {

// Preset tiles of the preset browser.
namespace PresetItemPalette {
inline const QColor Text = QColor("#B4BAD0");
inline const QColor Fill = QColor("transparent");
inline const QColor Frame = QColor("#303344");
inline const QColor HoveredText = QColor("#FFFFFF");
inline const QColor HoveredFill = QColor("#2A2D3C");
inline const QColor HoveredFrame = QColor("#2A2D3C");
inline const QColor SelectedText = QColor("#FFFFFF");
inline const QColor SelectedFill = QColor("#1D223D");
inline const QColor SelectedFrame = QColor("#94A6FF");
inline constexpr int SelectedFrameWidth = 2;
inline const QColor DisabledText = QColor("#666B7E");
} // namespace PresetItemPalette

// Group rows of the preset browser.
namespace PresetGroupPalette {
inline const QColor Background = QColor("#20222e");
inline const QColor HighlightedBackground = QColor("#252a39");
} // namespace PresetGroupPalette

// Rows of a file row's applied-tools pop-up.
namespace AppliedToolPalette {
inline const QColor Text = QColor("#b4bad0");
inline const QColor Background = QColor("#121316");
inline const QColor HoveredText = QColor("#ffffff");
inline const QColor HoveredBackground = QColor("#20222e");
inline const QColor SelectedText = QColor("#94a6ff");
} // namespace AppliedToolPalette

namespace StyleNames {
// Icon file suffixes of the preset browser by button state.
inline const std::string NormalIconSuffix = "_normal";
inline const std::string PressedIconSuffix = "_pressed";
inline const std::string DisabledIconSuffix = "_disabled";
// States of the visual-effect tiles.
inline const std::string NormalTileState = "normal";
inline const std::string PressedTileState = "pressed";
// The progress button of a file row.
inline const std::string ProgressButton = "progress";
// Thumbs of the AI upscaling timeline.
inline const std::string DefaultThumb = "default";
inline const std::string PlaybackThumb = "playback";
} // namespace StyleNames

} // namespace Ostrel
} // namespace Zelmar
