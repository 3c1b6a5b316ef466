#pragma once

#include "base/Exception/Exception.h"

namespace Zelmar {
namespace Ostrel {

// The IPC controller could not set up its endpoint.
class InitIPCControllerException : public Exception {
public:
    using Exception::Exception;
};

} // namespace Ostrel
} // namespace Zelmar
