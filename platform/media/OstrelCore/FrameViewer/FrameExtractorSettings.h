#pragma once

#include "media/OstrelCore/FrameViewer/ScaleFactor.h"

#include <string>

namespace Zelmar {
namespace Ostrel {
namespace Entity {

// How frames are enlarged: the implementation (Proc::ImplNames::FFMPEG for a bicubic scale,
// ImplNames::ONNXRT for the neural resizer) and the factor.
struct FrameExtractorSettings {
    FrameExtractorSettings(const std::string& implName, const ScaleFactor& scaleFactor)
        : implName(implName)
        , scaleFactor(scaleFactor)
    {
    }
    virtual ~FrameExtractorSettings() = default;

    std::string implName;
    ScaleFactor scaleFactor;
};

} // namespace Entity
} // namespace Ostrel
} // namespace Zelmar
