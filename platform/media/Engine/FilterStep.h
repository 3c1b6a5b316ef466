#pragma once

#include "base/FilePath/ioPath.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zelmar {
namespace Proc {

class NeuralResizer;

// A filter's options by name, each set on the filter through the option API.
using FilterOptions = std::vector<std::pair<std::string, std::string>>;

// The first pass a filter needs over the very frames it will see (vidstabdetect before
// vidstabtransform): the analysing filter with its options, writing its findings to a file of the
// run named through `resultOption`; the step then reads that file through its `inputOption`.
struct AnalysisPass {
    std::string name;
    FilterOptions options;
    std::string resultOption;
    std::string inputOption;
};

// One filter of a branching step. Each input pad is fed by an output pad of the step's own input
// (node -1) or of an earlier node.
struct FilterNode {
    struct Feed {
        int node = -1;
        unsigned pad = 0;
    };
    std::string name;
    FilterOptions options;
    std::vector<Feed> inputs;
};

// One libavfilter filter of a chain: its name and options, each set on the filter through the
// option API, so an option value (a font or subtitle file name, a caption) is never parsed as
// filter-graph text. A filter with a second input (overlay) takes it from `secondInput`, an image or
// video file opened by a movie source. A spec with `neuralResizer` is no libavfilter filter but the
// neural frame step, run between the filters before and after it. A spec with `analysis` runs only
// after that pass has gone over the same part of the source. A spec with `nodes` is a small
// branching graph standing as one step (`name` then only labels it): its nodes are made and linked
// the same way, and the first output of the last node is the step's output.
struct FilterStep {
    std::string name;
    FilterOptions options;
    ioPath secondInput;
    std::shared_ptr<NeuralResizer> neuralResizer = nullptr;
    std::shared_ptr<const AnalysisPass> analysis = nullptr;
    std::vector<FilterNode> nodes = {};
};

using FilterChain = std::vector<FilterStep>;

} // namespace Proc
} // namespace Zelmar
