/*
 * Turns the enumerators, whose values are 1 to 3, into the multipliers that sizes are multiplied
 * by.
 */
#include "media/OstrelCore/FrameViewer/ScaleFactor.h"

namespace Zelmar {
namespace Ostrel {
namespace Entity {

int ScaleFactorToInt(ScaleFactor factor)
{
    switch (factor) {
    case ScaleFactor2x:
        return 2;
    case ScaleFactor4x:
        return 4;
    case ScaleFactor8x:
        return 8;
    }
    return 1;
}

} // namespace Entity
} // namespace Ostrel
} // namespace Zelmar
