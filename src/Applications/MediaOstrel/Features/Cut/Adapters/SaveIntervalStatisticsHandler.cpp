/*
 * Turns the start and the end of a segment transcoding into conversion reports for the
 * application's statistics handler. An inner observer stays registered with the transcoder
 * controller for its whole life, and at each start or finish it looks up the item's data and the
 * handler anew. The handler is one static weak pointer shared by all instances, so it has to be
 * set before a transcoding starts for the start to be reported.
 */
#include "Features/Cut/Adapters/SaveIntervalStatisticsHandler.h"

#include "Features/AIUpscaling/Entities/IItem.h"
#include "Features/Cut/UseCases/ITranscoderController.h"
#include "Statistics/ConversionStatistics.h"
#include "Statistics/StatisticsHandler.h"
#include "media/OstrelCore/DataItem.h"

namespace Zelmar::Ostrel::Adapters {

namespace {

constexpr int FromTrimWindow = 1;
constexpr int CutWithoutConversion = 2;

// The conversion mediator owns the handler; held here it would outlive the application and
// report from its destructor after the trackers had gone.
std::weak_ptr<Zelmar::StatisticsHandler>& ApplicationHandler()
{
    static std::weak_ptr<Zelmar::StatisticsHandler> handler;
    return handler;
}

} // namespace

class SaveIntervalStatisticsHandler::Impl : public UseCases::ITranscoderControllerObserver {
public:
    Impl(std::shared_ptr<UseCases::ITranscoderController> controller, std::shared_ptr<Entities::IItem> item)
        : controller(std::move(controller))
        , item(std::move(item))
    {
        // The parameter has been moved from by now, so the member must be used. The controller
        // must not be null, while a null item only silences the reports.
        this->controller->RegisterEventHandler(this);
    }
    ~Impl() override { controller->UnregisterEventHandler(this); }

    void OnTranscodingStarted() override
    {
        const std::shared_ptr<DataItem> data = item ? item->GetDataItem() : nullptr;
        const std::shared_ptr<Zelmar::StatisticsHandler> handler = ApplicationHandler().lock();
        // Either one missing drops the report; the lock fails once the last owner of the handler
        // has released it.
        if (!data || !handler) {
            return;
        }
        ConversionStatistics info;
        info.conversionKind = data->IsLosslessSupported() ? CutWithoutConversion : 0;
        info.origin = FromTrimWindow;
        handler->OnConvertStarted(info);
    }

    void OnTranscodingFinished(bool success, const std::map<ioPath, std::vector<ioPath>>&) override
    {
        const std::shared_ptr<DataItem> data = item ? item->GetDataItem() : nullptr;
        const std::shared_ptr<Zelmar::StatisticsHandler> handler = ApplicationHandler().lock();
        if (!data || !handler) {
            return;
        }
        ConversionStatistics info;
        info.itemUid = data->GetUid();
        info.success = success;
        info.origin = FromTrimWindow;
        handler->OnItemConverted(info);
    }

    void OnProgressChanged(const Progress&) override { }

    std::shared_ptr<UseCases::ITranscoderController> controller;
    std::shared_ptr<Entities::IItem> item;
};

SaveIntervalStatisticsHandler::SaveIntervalStatisticsHandler(
    std::shared_ptr<UseCases::ITranscoderController> controller, std::shared_ptr<Entities::IItem> item)
    : m_impl(std::make_unique<Impl>(std::move(controller), std::move(item)))
{
}

SaveIntervalStatisticsHandler::~SaveIntervalStatisticsHandler()
{
    // The observer unregisters from the controller first. Then the shared handler is cleared, so a
    // later instance reports nothing until SetStatisticsHandler is called again.
    m_impl.reset();
    ApplicationHandler().reset();
}

void SaveIntervalStatisticsHandler::SetStatisticsHandler(const std::shared_ptr<Zelmar::StatisticsHandler>& handler)
{
    ApplicationHandler() = handler;
}

} // namespace Zelmar::Ostrel::Adapters
