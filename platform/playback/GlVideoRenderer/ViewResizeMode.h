#pragma once

namespace Zelmar {
namespace Player {

enum ViewResizeMode {
    // The whole picture, as large as fits, bars on two sides (letterbox).
    vrmFit = 0,
    // The picture fills the window, its shape changed.
    vrmStretch = 1,
};

} // namespace Player
} // namespace Zelmar
