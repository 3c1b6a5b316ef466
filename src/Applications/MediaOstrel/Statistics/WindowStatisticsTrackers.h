#pragma once

#include <memory>

namespace Zelmar {
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {

// Hands the tracker to every process-wide recorder of the windows (main window, player, editor
// flags and tabs), or takes it from all of them, after the main window's last record was sent;
// without one they send nothing.
void SetWindowStatisticsTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker);
void ResetWindowStatisticsTracker();

} // namespace Ostrel
} // namespace Zelmar
