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
};

} // namespace Proc
} // namespace Zelmar
