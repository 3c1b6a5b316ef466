#pragma once

#include "base/FilePath/ioPath.h"

#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

// One libavfilter filter of a chain: its name and options, each set on the filter through the
// option API, so an option value (a font or subtitle file name, a caption) is never parsed as
// filter-graph text. A filter with a second input (overlay) takes it from `secondInput`, an image or
// video file opened by a movie source.
struct FilterSpec {
    std::string name;
    std::vector<std::pair<std::string, std::string>> options;
    ioPath secondInput;
};

using FilterChain = std::vector<FilterSpec>;

} // namespace Proc
} // namespace Zelmar
