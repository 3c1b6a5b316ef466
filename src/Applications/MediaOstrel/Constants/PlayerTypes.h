#pragma once

#include "media/MediaData/avTime.h"

#include <QMetaType>

#include <string>

namespace Zelmar {

// What the player shows of an item: 1 the file before its edits, 2 as it will be converted.
enum PlayerViewMode {
    PlayerViewModeNone = 0,
    PlayerViewModeInput = 1,
    PlayerViewModeOutput = 2,
};

// How the player window is shown: as the plain player of an item or as the editor.
enum PlayerState {
    PlayerStatePlayer = 1,
    PlayerStateEditor = 2,
};

// Why a view of the switch is not offered; only an invalid output format explains itself.
enum PlayerViewModeDisabledReason {
    PlayerViewModeDisabledNoReason = 1,
    PlayerViewModeDisabledInvalidFormat = 2,
};

// Where the player controller is with the item it plays.
enum PlaybackState {
    Idle = 1,
    Opened = 2,
    Reopening = 3,
    Playing = 4,
    Paused = 5,
    Stopped = 6,
    Failed = 7,
};

// The codes the transport controls send to the player controller.
namespace PlayerButtonCode {
inline constexpr int PlayPause = 1;
inline constexpr int Stop = 2;
inline constexpr int NextFrame = 4;
inline constexpr int PrevFrame = 8;
inline constexpr int FirstFrame = 64;
inline constexpr int LastFrame = 128;
inline constexpr int FullScreen = 2048;
} // namespace PlayerButtonCode

} // namespace Zelmar

Q_DECLARE_METATYPE(Zelmar::PlayerViewMode)
Q_DECLARE_METATYPE(Zelmar::PlayerState)
Q_DECLARE_METATYPE(Zelmar::PlayerViewModeDisabledReason)
