#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace Zelmar {
namespace Proc {

class RunControl;

// Turns the output time written so far into a percentage and a remaining-time estimate. The
// percentage never goes back and stays below 100 until Finish; the estimate is -1 until enough of
// the run has passed to say anything, then smoothed so that it settles instead of jumping.
class ProgressMeter {
public:
    using Callback = std::function<void(int percent, int remainingSeconds)>;

    ProgressMeter(int64_t totalUs, const RunControl& control, Callback callback);

    void SetDone(int64_t doneUs);
    void Finish();

private:
    void Report(int percent, int remaining);

    int64_t m_totalUs;
    const RunControl& m_control;
    Callback m_callback;
    int64_t m_doneUs = 0;
    int m_percent = -1;
    int m_remaining = -1;
    double m_smoothedRemaining = -1.0;
    std::chrono::steady_clock::time_point m_lastReport {};
};

} // namespace Proc
} // namespace Zelmar
