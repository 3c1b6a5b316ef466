#pragma once

#include <cstdint>
#include <memory>

namespace Zelmar { namespace App {

class IInternetConnectionChecker {
public:
    virtual ~IInternetConnectionChecker() = default;
    // Whether the machine has a network route out; answered from the system's network state, never
    // by contacting a server.
    virtual bool IsConnected() const = 0;
};

std::shared_ptr<IInternetConnectionChecker> createInternetConnectionChecker(int64_t timeoutMicroseconds);

}} // namespace Zelmar::App

namespace Zelmar { namespace App {

// Whether the running application's connection checker sees a network; true when the
// application has no checker (the request itself then tells).
bool IsInternetConnectionAvailable();

}} // namespace Zelmar::App
