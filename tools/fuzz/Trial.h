#pragma once

#include <string>

namespace Zelmar {
namespace Fuzz {

// One mutant's run inside its own process: analysis as the file list does it, then, when the
// item is ready, a conversion to a catalogue preset, then the lengths of source and output.
struct TrialOptions {
    std::string input; // a file, or a folder holding a disc
    bool disc = false;
    std::string presetId;
    bool copy = false; // lossless copy of the streams instead of encoding
    std::string outputFolder;
    std::string temporaryFolder;
    std::string reportPath; // where the TrialReport goes, rewritten at every stage
};

// 0 when the trial ran to its end, whatever the product made of the file; 4 when an exception
// that the product should have handled came out of it.
int RunTrial(const TrialOptions& options);

} // namespace Fuzz
} // namespace Zelmar
