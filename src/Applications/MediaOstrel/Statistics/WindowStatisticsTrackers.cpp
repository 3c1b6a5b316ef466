/*
 * Connects the window statistics recorders to one shared tracker and disconnects them again. Both
 * functions go through the same recorders: three named directly and the editor tabs through one
 * table. A new tab handler therefore belongs in that table, while another kind of recorder has to
 * be added to both functions.
 */
#include "Statistics/WindowStatisticsTrackers.h"

#include "Statistics/CropRotateStatisticsHandler.h"
#include "Statistics/EditorCommonStatisticsHandler.h"
#include "Statistics/EditorTabStatisticsHandlers.h"
#include "Statistics/MainWindowStatistics.h"
#include "Statistics/PlayerStatistics.h"
#include "Statistics/SubtitlesStatisticsHandler.h"

#include "stats/GeneralStats/GeneralZelmarTracker.h"

namespace Zelmar::Ostrel {

namespace {

EditorTabStatisticsHandler* const* TabHandlers()
{
    // Built on the first call, which also fetches each tab's single instance. The closing nullptr
    // is the end mark for the loops below, so it must stay last and no entry before it may be
    // null.
    static EditorTabStatisticsHandler* const handlers[] = {
        &AudioEffectsStatisticsHandler::GetInstance(),
        &CaptionsStatisticsHandler::GetInstance(),
        &ColorCorrectionStatisticsHandler::GetInstance(),
        &CropRotateStatisticsHandler::GetInstance(),
        &StabilizationStatisticsHandler::GetInstance(),
        &SubtitlesStatisticsHandler::GetInstance(),
        &VideoEffectsStatisticsHandler::GetInstance(),
        &WatermarkStatisticsHandler::GetInstance(),
        nullptr,
    };
    return handlers;
}

} // namespace

void SetWindowStatisticsTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker)
{
    MainWindowStatistics::GetInstance().SetTracker(tracker);
    PlayerStatistics::GetInstance().SetTracker(tracker);
    EditorCommonStatisticsHandler::GetInstance().SetTracker(tracker);
    for (EditorTabStatisticsHandler* const* handler = TabHandlers(); *handler; ++handler) {
        (*handler)->SetTracker(tracker);
    }
}

void ResetWindowStatisticsTracker()
{
    // A quit that does not pass the window's own quit (a termination signal, the session's end)
    // still reports what was done since the last batch.
    MainWindowStatistics::GetInstance().SendAndReset();
    // Trackers are taken away only after the send above, which needs the main window's one.
    MainWindowStatistics::GetInstance().ResetTracker();
    PlayerStatistics::GetInstance().ResetTracker();
    EditorCommonStatisticsHandler::GetInstance().ResetTracker();
    for (EditorTabStatisticsHandler* const* handler = TabHandlers(); *handler; ++handler) {
        (*handler)->ResetTracker();
    }
}

} // namespace Zelmar::Ostrel
