#pragma once

#include <memory>

namespace Zelmar {

class StatisticsHandler;

namespace Ostrel {
namespace Entities {
class IItem;
}
namespace UseCases {
class ITranscoderController;
}

namespace Adapters {

// Reports each segment save of the trim window to the application's statistics as a conversion
// started from the trim window.
class SaveIntervalStatisticsHandler {
public:
    SaveIntervalStatisticsHandler(
        std::shared_ptr<UseCases::ITranscoderController> controller, std::shared_ptr<Entities::IItem> item);
    virtual ~SaveIntervalStatisticsHandler();
    SaveIntervalStatisticsHandler(const SaveIntervalStatisticsHandler&) = delete;
    SaveIntervalStatisticsHandler& operator=(const SaveIntervalStatisticsHandler&) = delete;

    // Without one nothing is reported.
    static void SetStatisticsHandler(const std::shared_ptr<Zelmar::StatisticsHandler>& handler);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Adapters
} // namespace Ostrel
} // namespace Zelmar
