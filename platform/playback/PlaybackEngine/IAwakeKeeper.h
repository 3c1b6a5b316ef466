#pragma once

namespace Zelmar {
namespace Player {

// Keeps the screen on and the system awake while something plays.
class IAwakeKeeper {
public:
    virtual ~IAwakeKeeper() = default;
    virtual void Hold() = 0;
    virtual void Release() = 0;
};

} // namespace Player
} // namespace Zelmar
