#pragma once

#include "base/FilePath/ioPath.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

class NeuralResizer;

// One libavfilter filter of a chain: its name and options, each set on the filter through the
// option API, so an option value (a font or subtitle file name, a caption) is never parsed as
// filter-graph text. A filter with a second input (overlay) takes it from `secondInput`, an image or
// video file opened by a movie source. A spec with `neuralResizer` is no libavfilter filter but the
// neural frame step, run between the filters before and after it.
struct FilterStep {
    std::string name;
    std::vector<std::pair<std::string, std::string>> options;
    ioPath secondInput;
    std::shared_ptr<NeuralResizer> neuralResizer = nullptr;
};

using FilterChain = std::vector<FilterStep>;

} // namespace Proc
} // namespace Zelmar
