#pragma once

namespace Zelmar {
namespace Proc {

// Sends libav's messages to glog while the core is initialised: errors as errors, warnings as
// warnings, information and details only at verbose levels 1 and 2, since libav is chatty.
class LibavLogRouter {
public:
    static void Install();
    // Back to libav's own printing on stderr.
    static void Uninstall();
};

} // namespace Proc
} // namespace Zelmar
