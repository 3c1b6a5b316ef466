/*
 * Each SetDone turns the output time done into a percentage and a guess at the seconds left, and
 * Report passes them to the callback when they have changed enough. The guess rests on
 * RunControl's active time, so a pause does not lengthen it. Finish reports the end directly.
 */
#include "media/Engine/ProgressMeter.h"

#include "media/Engine/RunControl.h"

#include <algorithm>
#include <cmath>

namespace Zelmar {
namespace Proc {

namespace {
// Below this share of the run or this much running time, an estimate would be noise.
constexpr double MinimumFractionForEstimate = 0.02;
constexpr double MinimumSecondsForEstimate = 0.3;
constexpr double Smoothing = 0.2;
constexpr auto MinimumReportInterval = std::chrono::milliseconds(200);
} // namespace

ProgressMeter::ProgressMeter(int64_t totalUs, const RunControl& control, Callback callback)
    : m_totalUs(totalUs)
    , m_control(control)
    , m_callback(std::move(callback))
{
}

void ProgressMeter::SetDone(int64_t doneUs)
{
    // With no known length there is nothing to divide by, so only Finish reports.
    if (m_totalUs <= 0) {
        return;
    }
    m_doneUs = std::clamp(std::max(doneUs, m_doneUs), int64_t(0), m_totalUs);
    const double fraction = double(m_doneUs) / double(m_totalUs);
    const int percent = std::min(99, int(fraction * 100.0));
    const double elapsed = std::chrono::duration<double>(m_control.ActiveTime()).count();

    int remaining = -1;
    if (fraction >= MinimumFractionForEstimate && elapsed >= MinimumSecondsForEstimate) {
        // A quarter done after 10 s gives 10 * 0.75 / 0.25 = 30 s; if the next raw value is 40,
        // the smoothed one moves only to 32.
        const double raw = elapsed * (1.0 - fraction) / fraction;
        m_smoothedRemaining = m_smoothedRemaining < 0 ? raw : m_smoothedRemaining * (1.0 - Smoothing) + raw * Smoothing;
        remaining = int(std::ceil(m_smoothedRemaining));
    }

    const auto now = std::chrono::steady_clock::now();
    const bool percentChanged = percent != m_percent;
    // A new percentage goes out at once; a change in the seconds alone waits out the interval.
    if (percentChanged || (remaining != m_remaining && now - m_lastReport >= MinimumReportInterval)) {
        m_lastReport = now;
        Report(percent, remaining);
    }
}

void ProgressMeter::Finish()
{
    Report(100, 0);
}

void ProgressMeter::Report(int percent, int remaining)
{
    m_percent = std::max(m_percent, percent);
    m_remaining = remaining;
    if (m_callback) {
        m_callback(m_percent, m_remaining);
    }
}

} // namespace Proc
} // namespace Zelmar
