#pragma once

#include "media/OstrelCore/FrameViewer/FrameExtractorSettings.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Ostrel {
namespace Entity {

// Neural enlarging: the factor together with the bytes of the ONNX model made for it.
struct FrameExtractorSettingsAI : FrameExtractorSettings {
    using Model = std::pair<ScaleFactor, std::vector<std::uint8_t>>;

    FrameExtractorSettingsAI(const std::string& implName, const Model& model)
        : FrameExtractorSettings(implName, model.first)
        , model(model)
    {
    }

    Model model;
};

} // namespace Entity
} // namespace Ostrel
} // namespace Zelmar
