#pragma once

namespace Zelmar {

// Keeps what the program does when a batch completes (0 nothing, 1 shut down, 2 hibernate) for
// as long as the program runs, over every main window it shows.
class IWhenCompleteModeKeeper {
public:
    virtual ~IWhenCompleteModeKeeper() = default;
    virtual void SetWhenCompleteMode(int mode) = 0;
    virtual int GetWhenCompleteMode() const = 0;
};

} // namespace Zelmar
