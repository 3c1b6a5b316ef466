/*
 * Builds the application's event pipeline and ties its consent check to the application context.
 * The public constructor creates the dump tracker with a callback that reads the setting; the
 * private one shares that object between the base class, which forwards events to it, and m_dump,
 * through which the destructor withdraws the callback. Both the callback and the product filler
 * keep a reference to the context, so it must outlive this tracker.
 */
#include "stats/AppStats/AppcoreTrackerWrapper.h"

#include "app/AppCore/ICustomizationManager.h"
#include "app/SettingsStore/SettingsManagers.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"

namespace Zelmar { namespace Tracking {

const char* const AppcoreTrackerWrapper::ConsentSettingKey = "sendStatistics";

namespace {

class ProductFiller : public IDataFiller {
public:
    explicit ProductFiller(const App::ITopManager& context)
        : m_context(context)
    {
    }

    void appendParams(std::map<std::string, std::string>& params) override
    {
        // Looked up at each event, so a manager that appears later is picked up; without one the
        // event simply lacks both properties.
        if (const std::shared_ptr<App::ICustomizationManager> customization = m_context.GetCustomizationManager()) {
            params["PRODUCT_ID"] = customization->GetProductId();
            params["APP_VERSION"] = Util::VersionToString(customization->GetProductVersion(), 0, ".");
        }
    }

private:
    const App::ITopManager& m_context;
};

} // namespace

AppcoreTrackerWrapper::AppcoreTrackerWrapper(const App::ITopManager& context, AppcoreTrackerWrapperExcludeFillers exclude)
    : AppcoreTrackerWrapper(context, exclude, std::make_shared<StatisticsDumpTracker>([&context] {
        // Without settings the user's choice is unknown, so nothing is recorded.
        const std::shared_ptr<App::IProductSettingsManager> settings = context.GetProductSettingsManager();
        return settings && settings->GetBool(ConsentSettingKey, true);
    }))
{
}

AppcoreTrackerWrapper::AppcoreTrackerWrapper(const App::ITopManager& context, AppcoreTrackerWrapperExcludeFillers exclude,
    std::shared_ptr<StatisticsDumpTracker> dump)
    : GeneralZelmarTracker(dump)
    , m_dump(std::move(dump))
{
    // Every value but 0 leaves the filler out, including an unlisted number arriving through the
    // int constructor.
    if (exclude == ExcludeNoFillers) {
        RegisterFiller("*", std::make_shared<ProductFiller>(context), FillerKeyAll);
    }
    if (!ApplicationTrackerFactory::getApplicationTracker()) {
        ApplicationTrackerFactory::setApplicationTracker(m_dump);
    }
}

AppcoreTrackerWrapper::~AppcoreTrackerWrapper()
{
    // The context the consent is read from goes away with this tracker; whoever still holds the
    // dump tracker gets a silent one.
    m_dump->SetConsent(nullptr);
    // Each call clears only a matching entry, so a tracker that someone else installed stays in
    // place.
    ApplicationTrackerFactory::resetApplicationTrackerIf(this);
    ApplicationTrackerFactory::resetApplicationTrackerIf(m_dump.get());
}

}} // namespace Zelmar::Tracking
