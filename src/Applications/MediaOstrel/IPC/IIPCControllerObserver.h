/*
 * Declares the callback by which an IPC controller reaches the observers registered with it.
 */
#pragma once

namespace Zelmar {
namespace Ostrel {

class IIPCControllerObserver {
public:
    virtual void OnIPCControllerEvent() = 0;
    virtual ~IIPCControllerObserver() = default;
};

} // namespace Ostrel
} // namespace Zelmar
