#pragma once

#include "base/FilePath/ioPath.h"
#include "media/ProcessingApi/ProcessingError.h"

namespace Zelmar {
namespace Proc {

// The one result of a run: the outputs exist only when it succeeded.
struct JobResult {
    enum class Outcome { Succeeded, Stopped, Aborted, Failed };

    Outcome outcome = Outcome::Failed;
    ProcessingError error;
    PathList outputs;
    // For a run that succeeded, what it had to leave out (a stream that cannot be decoded); no
    // error when nothing was.
    ProcessingError warning;
};

} // namespace Proc
} // namespace Zelmar
