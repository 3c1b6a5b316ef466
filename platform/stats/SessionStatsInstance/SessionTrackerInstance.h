#pragma once

#include "stats/SessionStats/ISessionTracker.h"

#include <memory>

namespace Zelmar { namespace Tracking {

// The program-wide session tracker; empty while none is installed.
void setSessionTrackerInstance(std::shared_ptr<ISessionTracker> tracker);
void resetSessionTrackerInstance();
std::shared_ptr<ISessionTracker> getSessionTrackerInstance();

}} // namespace Zelmar::Tracking
