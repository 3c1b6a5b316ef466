#pragma once

namespace Zelmar {
namespace Ostrel {
namespace Entity {

// How much larger an upscaled picture is: 1 doubles, 2 quadruples, 3 multiplies by eight.
enum ScaleFactor : int {
    ScaleFactor2x = 1,
    ScaleFactor4x = 2,
    ScaleFactor8x = 3,
};

// The multiplier of a factor: 2, 4 or 8; 1 for a value that is no factor, so that an unknown value
// never enlarges anything.
int ScaleFactorToInt(ScaleFactor factor);

} // namespace Entity
} // namespace Ostrel
} // namespace Zelmar
