/*
 * Hands one tracker to the upscaling and trim statistics directly and to the subtitle editor
 * through the container.
 */
#include "Mediators/FeatureTrackerRecipient.h"

#include "CompositionRoot/Container.h"
#include "Features/AIUpscaling/Adapters/StatisticsHandler.h"
#include "Features/Cut/Adapters/StatisticsHandler.h"
#include "app/AppFramework/Application.h"
#include "components/Subtitles/IStatisticTrackerAdapter.h"

#include <glog/logging.h>

#include <exception>

namespace Zelmar {

void FeatureTrackerRecipient::SetTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker)
{
    Ostrel::AIUpscaling::Adapters::StatisticsHandler::Instance().SetTracker(tracker);
    Ostrel::Adapters::StatisticsHandler::SetTracker(tracker);
    // Without an application object the container is not asked, and the two handlers above already
    // have the tracker.
    if (!App::Application::Instance()) {
        return;
    }
    try {
        if (const auto adapter
            = Ostrel::GetContainer()->resolve<Ostrel::Subtitles::Adapters::IStatisticTrackerAdapter>()) {
            adapter->SetTracker(tracker);
        }
    } catch (const std::exception& error) {
        // A failed resolve is logged and swallowed, so it costs only the subtitle editor its
        // tracker.
        LOG(ERROR) << "The subtitle editor gets no statistics tracker: " << error.what();
    }
}

void FeatureTrackerRecipient::Reset()
{
    Ostrel::AIUpscaling::Adapters::StatisticsHandler::Instance().Reset();
}

} // namespace Zelmar
