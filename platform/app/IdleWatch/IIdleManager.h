#pragma once

#include <cstdint>

namespace Zelmar { namespace App {

// How long the user has left the program alone.
class IIdleManager {
public:
    virtual ~IIdleManager() = default;
    // Milliseconds since the last keyboard, mouse, wheel or touch input to the program.
    virtual std::int64_t GetIdleTimeMs() const = 0;
    virtual bool IsIdle(std::int64_t thresholdMs) const = 0;
};

}} // namespace Zelmar::App
