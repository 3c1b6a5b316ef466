#pragma once

#include <string>

namespace Zelmar {
namespace Proc {

// The step of the pipeline a libav call failed in: the same error number means different things
// to the user in different steps (-1 from a muxer's header is a stream it cannot hold, from a file
// write it is a refused file).
enum class LibavStep {
    OpenSource,
    ReadSource,
    OpenDecoder,
    OpenEncoder,
    Encode,
    Filter,
    CreateOutput,
    WriteHeader,
    WriteOutput
};

// What the pipeline's failures are made of: the processing error for a libav error number in a
// step, and the failure itself.
class LibavFailure {
public:
    // The processing error code (TranscodingErrors) the user is shown for the error.
    // `video` tells an encoder of pictures from one of sound or text.
    static int CodeOf(LibavStep step, int error, bool video = false);

    // Logs what failed with the library's own text, which means little to users, and throws
    // EngineFailure with the code of CodeOf and `what` as its description.
    [[noreturn]] static void Throw(
        LibavStep step, int error, const std::string& what, bool video = false, const std::string& codecId = {});
};

} // namespace Proc
} // namespace Zelmar
