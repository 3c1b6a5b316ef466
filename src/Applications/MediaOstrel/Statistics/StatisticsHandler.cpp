/*
 * Ties the usage tracker to the life of the handler. Construction applies the consent, registers
 * the fillers, initializes the tracker and hands it out, then reports failed sessions and the
 * start. Destruction takes the tracker back, sends the closing events and shuts it down. Settings
 * observers are registered with or without a tracker, whereas the event steps need one. Help
 * events go through a helper object made on first use.
 */
#include "Statistics/StatisticsHandler.h"

#include "Statistics/AcceleratorsPropertiesFiller.h"
#include "Statistics/AppLanguageFiller.h"
#include "Statistics/CountryNameFiller.h"
#include "Statistics/HelpStatistics.h"
#include "Statistics/PlayerStatistics.h"
#include "Statistics/SessionInfoFiller.h"
#include "Statistics/StatisticsHandlerInternal.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/LaunchType/ILaunchTypeProcessor.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "base/OsUtil/MonitorInfo.h"
#include "media/OstrelCore/Settings.h"
#include "stats/GeneralStats/CommonFiller.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/GeneralStats/WorkStationFeaturesFiller.h"
#include "stats/SessionStatsInstance/SessionTrackerInstance.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"
#include "ui/QtUtil/CountryFunc.h"

#include <QFileInfo>

#include <utility>

namespace Zelmar {

using namespace StatisticsHandlerInternal;

namespace {

// Null when there is no application object yet or any more, so callers test the result before
// using it.
std::shared_ptr<App::ICustomizationManager> Customization()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetCustomizationManager() : nullptr;
}

std::shared_ptr<App::IProductSettingsManager> ProductSettings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetProductSettingsManager() : nullptr;
}

// The consent counts as given both when the setting has no stored value and when there is no
// settings manager to ask.
bool ConsentGiven()
{
    const std::shared_ptr<App::IProductSettingsManager> settings = ProductSettings();
    return !settings || settings->GetBool(ConsentKey, true);
}

} // namespace

StatisticsHandler::StatisticsHandler(IDataItemSource& items, const ioPath& statisticsDumpPath,
    const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
    std::shared_ptr<Tracking::GeneralZelmarTracker> tracker)
    : m_items(items)
    , m_tracker(std::move(tracker))
    , m_statisticsDumpPath(statisticsDumpPath)
    , m_launchTypeProcessor(launchTypeProcessor)
{
    // No recipient can have been added yet, so this hands the tracker to the player statistics
    // alone; later recipients get theirs in AddTrackerRecipient.
    InitializeTracker();
    if (PreferenceMapStorage().empty()) {
        BuildPreferenceMap();
    }
    // Also without a tracker: the consent may be given later.
    if (const auto settings = ApplicationSettings()) {
        settings->RegisterObserver(this);
    }
    if (const auto settings = ProductSettings()) {
        settings->RegisterObserver(this);
    }
}

StatisticsHandler::~StatisticsHandler()
{
    // A null hand-out reaches only the player statistics, which is why the recipients are reset
    // one by one below. Both happen before the tracker is deinitialized.
    HandOutTracker(nullptr);
    for (const auto& recipient : m_trackerRecipients) {
        recipient->Reset();
    }
    if (m_tracker) {
        // The closing events have to precede Deinitialize. The window size is read from the
        // settings, so it needs no window to be still open.
        TrackWindowSize();
        m_tracker->TrackEvent("SESSION_ENDED", {});
        m_tracker->TrackEvent(Tracking::GeneralZelmarTracker::APP_EXIT, {});
        m_tracker->Deinitialize();
    }
    // The managers were given a plain pointer to this object, which must not stay with them once
    // it is destroyed.
    if (const auto settings = ApplicationSettings()) {
        settings->UnregisterObserver(this);
    }
    if (const auto settings = ProductSettings()) {
        settings->UnregisterObserver(this);
    }
}

// Gives the application's tracker, or null when there is no application, the customization
// disables statistics, or the process has no tracker. A missing customization does not count as
// disabled.
std::shared_ptr<Tracking::GeneralZelmarTracker> StatisticsHandler::TrackerFromContext()
{
    App::Application* application = App::Application::Instance();
    if (!application) {
        return nullptr;
    }
    const std::shared_ptr<App::ICustomizationManager> customization = application->GetCustomizationManager();
    if (customization && customization->IsStatisticsDisabled()) {
        return nullptr;
    }
    if (!Tracking::ApplicationTrackerFactory::getApplicationTracker()) {
        return nullptr;
    }
    // The consent is not asked here: the tracker is held also while it is withdrawn, and honours
    // it at every event, so giving it later counts at once.
    return application->GetGeneralTracker();
}

void StatisticsHandler::InitializeTracker()
{
    if (!m_tracker) {
        return;
    }
    // Set before any event goes out, so the failed-session reports and the start event below
    // already follow the user's choice.
    m_tracker->SetSendingAllowed(ConsentGiven());
    // Events sent to the process's tracker (the launch report, exceptions at the top) then get the
    // fillers too; only over the tracker that this one passes its events to, or they would go
    // elsewhere than before.
    if (m_tracker->GetWrappedTracker() == Tracking::ApplicationTrackerFactory::getApplicationTracker()) {
        Tracking::ApplicationTrackerFactory::createApplicationTrackerWrapper(m_tracker);
    }

    using Tracking::FillerKeyAll;
    using Tracking::GeneralZelmarTracker;
    namespace Fillers = Tracking::Fillers;
    const std::shared_ptr<App::ICustomizationManager> customization = Customization();
    // The locale is looked up when the filler calls this function, not here, so it is not fixed at
    // its startup value. That call can come much later, hence the null checks inside.
    auto language = std::make_shared<Fillers::AppLanguageFiller>([] {
        App::Application* application = App::Application::Instance();
        const auto lookAndFeel = application ? application->GetLookAndFeel() : nullptr;
        return lookAndFeel ? lookAndFeel->GetCurrentLocale() : std::string();
    });
    auto accelerators = std::make_shared<Fillers::AcceleratorsPropertiesFiller>();
    auto country = std::make_shared<Fillers::CountryNameFiller>(Util::GetCountryFunc());
    const auto sessions = Tracking::getSessionTrackerInstance();
    // The session identifier is read once and stays the same for this filler; without a session
    // tracker it is empty.
    auto common = std::make_shared<Fillers::CommonFiller>(sessions ? sessions->SessionId() : std::string(), "", "");
    auto workStation = std::make_shared<Fillers::WorkStationFeaturesFiller>();

    // Fillers are registered before the first event, since the start event is sent at the end of
    // this method and one added after that would miss it. The country goes with the first start
    // only, and the workstation's features with failures only.
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_FIRST_START, language);
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_FIRST_START, country);
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_FIRST_START, accelerators);
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_EVERY_START, language);
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_EVERY_START, accelerators);
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_EXIT, language);
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_FAILED, language);
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_FAILED, accelerators);
    m_tracker->RegisterFiller(GeneralZelmarTracker::APP_FAILED, workStation);
    const std::string buildVersion = customization ? customization->GetValue("BUILD_VERSION", "") : std::string();
    // The filler takes its starting time as it is made, so the "DURATION" of "SESSION_ENDED" runs
    // from this line and not from the launch of the process.
    m_tracker->RegisterFiller("SESSION_ENDED", std::make_shared<Fillers::SessionInfoFiller>(buildVersion));
    m_tracker->RegisterFiller("*", common, FillerKeyAll);

    Tracking::Initializer initializer;
    std::string userId;
    if (App::Application* application = App::Application::Instance()) {
        if (const auto hardware = application->GetHardwareInfo()) {
            userId = hardware->GetHardwareId();
        }
    }
    // The user's pair is appended with no separator in front, so the customization's string has to
    // end its own last pair: "A=1#" and the identifier 42 give "A=1#USER_ID=42#". Without hardware
    // information the pair is still written, with an empty value.
    initializer.initializerString
        = (customization ? customization->GetTrackerInitializerString() : std::string()) + "USER_ID" + "=" + userId + "#";
    if (customization) {
        initializer.moduleName = customization->GetModuleName();
    }
    // Absolute, so that a later change of the working folder does not move the file.
    initializer.statisticsDumpPath = m_statisticsDumpPath.empty()
        ? std::string()
        : QFileInfo(QString::fromStdString(m_statisticsDumpPath.ToUtf8())).absoluteFilePath().toUtf8().toStdString();
    initializer.customization = customization;
    m_tracker->Initialize(initializer);

    // The order matters: the tracker is initialized before anyone can send through it, and
    // sessions that failed earlier are reported ahead of this one's start.
    HandOutTracker(m_tracker);
    ReportFailedSessions();
    TrackApplicationStart();
}

// Null takes the tracker from the player statistics only; a real tracker also goes to the
// recipients known so far.
void StatisticsHandler::HandOutTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker)
{
    Ostrel::PlayerStatistics::GetInstance().SetTracker(tracker);
    if (!tracker) {
        // The trim window and the subtitle editor keep the tracker they were given.
        return;
    }
    for (const auto& recipient : m_trackerRecipients) {
        recipient->SetTracker(tracker);
    }
}

void StatisticsHandler::AddTrackerRecipient(std::shared_ptr<ITrackerRecipient> recipient)
{
    if (!recipient) {
        return;
    }
    // Stored even while there is no tracker, so the destructor resets it in either case. With a
    // tracker present the recipient gets it at once, having missed the hand-out during
    // construction.
    m_trackerRecipients.push_back(recipient);
    if (m_tracker) {
        recipient->SetTracker(m_tracker);
    }
}

// Sends one event for each session on the bad list; an empty list sends nothing. The tracker is
// used unchecked, because InitializeTracker has returned already when there is none.
void StatisticsHandler::ReportFailedSessions()
{
    const auto sessions = Tracking::getSessionTrackerInstance();
    if (!sessions) {
        return;
    }
    for (const std::string& id : sessions->BadSessionsList()) {
        // The identifier passed here is that of the failed session, not of the running one. The
        // exception's details are sent empty, as the list holds identifiers only.
        m_tracker->TrackEvent(Tracking::GeneralZelmarTracker::APP_FAILED,
            { { Tracking::GeneralZelmarTracker::SID, id }, { "EXCEPTION_TYPE", "" }, { "EXCEPTION_MESSAGE", "" },
                { "EXCEPTION_STACKTRACE", "" } });
    }
}

void StatisticsHandler::TrackApplicationStart()
{
    // Without it nobody can tell a first start from a later one.
    if (!m_launchTypeProcessor) {
        return;
    }
    // Launch type 1 means a first start; any other value is reported as a later one.
    const bool first = m_launchTypeProcessor->getApplicationLaunchType() == 1;
    m_tracker->TrackEvent(
        first ? Tracking::GeneralZelmarTracker::APP_FIRST_START : Tracking::GeneralZelmarTracker::APP_EVERY_START, {});
}

void StatisticsHandler::TrackWindowSize()
{
    const auto settings = ApplicationSettings();
    // Without a settings manager the default width stands in, so the event is sent all the same.
    const int width = settings ? settings->GetInt(Settings::appWindowGeometryFixW, Settings::appWindowGeometryFixWDefault)
                               : Settings::appWindowGeometryFixWDefault;
    const QString monitor = QStringLiteral("%1x%2").arg(Core::MainMonitorWidth()).arg(Core::MainMonitorHeight());
    // Only the width decides "CUSTOM_SIZE": 1280 gives "YES" and 1279 gives "NO", whatever the
    // height. The monitor is sent as width and height in one text, such as "1920x1080".
    m_tracker->TrackEvent("WINDOW_SIZE",
        { { "CUSTOM_SIZE", YesNo(width >= 1280) }, { "MONITOR_WIDTH_HEIGHT", monitor.toUtf8().toStdString() } });
}

void StatisticsHandler::SetPresetStorage(boost::intrusive_ptr<ClientAPI::PresetStorage> storage)
{
    // Takes over the reference passed in and releases the one held before, if any.
    m_presetStorage = std::move(storage);
}

// Made at the first help event and kept, so that an opening and its closing reach the same object.
// Without a tracker nothing is made and the result is null.
Ostrel::HelpStatistics* StatisticsHandler::Help()
{
    if (!m_helpStatistics && m_tracker) {
        m_helpStatistics = std::make_unique<Ostrel::HelpStatistics>(m_tracker);
    }
    return m_helpStatistics.get();
}

void StatisticsHandler::OnHelpAreaOpened(const QString& name)
{
    // With no tracker the event is dropped silently; the other four help methods below rely on the
    // same test.
    if (Ostrel::HelpStatistics* help = Help()) {
        help->OnHelpAreaOpened(name);
    }
}

void StatisticsHandler::OnHelpAreaClosed(const QString& name)
{
    if (Ostrel::HelpStatistics* help = Help()) {
        help->OnHelpAreaClosed(name);
    }
}

void StatisticsHandler::OnHintViewed(const QString& name)
{
    if (Ostrel::HelpStatistics* help = Help()) {
        help->OnHintViewed(name);
    }
}

void StatisticsHandler::OnHelpWindowOpened(int button)
{
    if (Ostrel::HelpStatistics* help = Help()) {
        help->OnHelpWindowOpened(button);
    }
}

void StatisticsHandler::OnHelpWindowClosed()
{
    if (Ostrel::HelpStatistics* help = Help()) {
        help->OnHelpWindowClosed();
    }
}

} // namespace Zelmar
