#include "Statistics/StatisticsHandler.h"

#include "Constants/ConversionErrorNames.h"
#include "Statistics/AfterConversionModeFiller.h"
#include "Statistics/HelpStatistics.h"
#include "app/AppFramework/Application.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "media/FormatConfig/IPreset.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSource.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"

#include <utility>

namespace Zelmar {

namespace {

const char* YesNo(bool value)
{
    return value ? "YES" : "NO";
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
}

StatisticsHandler::~StatisticsHandler() = default;

std::shared_ptr<Tracking::GeneralZelmarTracker> StatisticsHandler::TrackerFromContext()
{
    App::Application* application = App::Application::Instance();
    if (!application) {
        return nullptr;
    }
    // Consent is read once: a change takes effect at the next start.
    const std::shared_ptr<App::IProductSettingsManager> settings = application->GetProductSettingsManager();
    if (settings && !settings->GetBool("sendStatistics", true)) {
        return nullptr;
    }
    return application->GetGeneralTracker();
}

void StatisticsHandler::SetPresetStorage(boost::intrusive_ptr<ClientAPI::PresetStorage> storage)
{
    m_presetStorage = std::move(storage);
}

void StatisticsHandler::SetWhenCompleteMode(int mode)
{
    m_afterConversionMode = mode;
}

void StatisticsHandler::AppendConversionKind(
    const ConversionStatistics& info, std::map<std::string, std::string>& properties)
{
    properties["PREVIEW_CONVERSION"] = YesNo(info.conversionKind == 1);
    properties["CUT_NO_CONVERSION"] = YesNo(info.conversionKind == 2);
    properties["ROTATE_NO_CONVERSION"] = YesNo(info.conversionKind == 3);
}

void StatisticsHandler::OnConvertStarted(const ConversionStatistics& info)
{
    if (!m_tracker) {
        return;
    }
    const std::string event = "CONVERT_STARTED";
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(
        event, std::make_shared<Tracking::Fillers::AfterConversionModeFiller>(m_afterConversionMode));
    std::map<std::string, std::string> properties;
    if (info.origin == 1) {
        properties["CONVERT_FROM_TRIM"] = "YES";
    } else {
        properties["ITEM_COUNT"] = std::to_string(info.itemCount);
        properties["JOIN_MODE"] = YesNo(info.joinMode);
        properties["AUTOCONVERT_MODE"] = YesNo(info.autoConvertMode);
    }
    AppendConversionKind(info, properties);
    m_tracker->TrackEvent(event, properties);
}

void StatisticsHandler::OnAllTranscodingFinished(const ConversionStatistics& info)
{
    if (!m_tracker) {
        return;
    }
    std::map<std::string, std::string> properties {
        { "STOP", YesNo(info.stopped) },
        { "PAUSE", YesNo(info.paused) },
        { "SUCCESS", YesNo(info.success) },
        { "ADDED_COUNT", std::to_string(info.itemCount) },
        { "VALID_FILES_CHECKED", std::to_string(info.validCheckedCount) },
        { "AUTOCONVERT_MODE", YesNo(info.autoConvertMode) },
        { "JOIN_MODE", YesNo(info.joinMode) },
    };
    AppendConversionKind(info, properties);
    m_tracker->TrackEvent("ALL_TRANSCODING_FINISH", properties);
}

void StatisticsHandler::OnItemConverted(const ConversionStatistics& info)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(info.itemUid);
    if (!item) {
        return;
    }
    const std::string event = info.success ? "CONVERTING_SUCCESS" : "CONVERTING_FAILED";
    m_tracker->ClearEvent(event);
    std::map<std::string, std::string> properties { { "BITRATE_TYPE", item->GetTrimmedPreset().GetBitrateMode() } };
    if (info.origin == 1) {
        properties["CONVERT_FROM_TRIM"] = "YES";
    }
    if (!info.success) {
        const Proc::ProcessingError error = item->GetProcessingError();
        properties["ERROR_CODE"] = Ostrel::GetConversionErrorName(error.GetErrorCode());
        properties["ERROR_DESCRIPTION"] = error.GetErrorDescription();
    }
    m_tracker->TrackEvent(event, properties);
}

void StatisticsHandler::OnPresetsTabClicked(int tab)
{
    if (!m_tracker) {
        return;
    }
    static const char* const names[] = { "POPULAR", "DEVICES", "VIDEO", "AUDIO", "IMAGES", "CUSTOM" };
    const std::string name = tab >= 0 && tab < 6 ? names[tab] : "";
    m_tracker->TrackEvent("PRESETS_TAB_CLICKED", { { name, "YES" } });
}

void StatisticsHandler::OnDeviceDetectClicked()
{
    if (m_tracker) {
        m_tracker->TrackEvent("DEVICE_DETECT_CLICKED", {});
    }
}

void StatisticsHandler::OnDeviceDetected(bool detected)
{
    if (m_tracker) {
        m_tracker->TrackEvent(detected ? "DEVICE_DETECTED" : "DEVICE_NOT_DETECTED", {});
    }
}

void StatisticsHandler::OnSubtitlesSaved()
{
    if (!m_tracker) {
        return;
    }
    m_tracker->TrackEvent("MAIN_WINDOW_FILE_SUBTITLES_CHANGE", { { "SAVE", "YES" } });
}

void StatisticsHandler::OnPresetChanged(std::uint32_t uid)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    const Conf::IPresetPtr preset = item ? item->GetPreset() : nullptr;
    if (!preset || !preset->IsUserPreset()) {
        return;
    }
    const std::string event = "PRESET_CHANGE";
    m_tracker->ClearEvent(event);
    m_tracker->TrackEvent(event, {});
}

void StatisticsHandler::OnExported(
    const std::string& moduleName, bool success, const std::map<std::string, std::string>& moduleParameters)
{
    if (!m_tracker) {
        return;
    }
    std::map<std::string, std::string> properties { { moduleName, success ? "SUCCESS" : "ERROR" } };
    // The module's own result wins over a parameter of the same name.
    properties.insert(moduleParameters.begin(), moduleParameters.end());
    m_tracker->TrackEvent("EXPORT", properties);
}

Ostrel::HelpStatistics* StatisticsHandler::Help()
{
    if (!m_helpStatistics && m_tracker) {
        m_helpStatistics = std::make_unique<Ostrel::HelpStatistics>(m_tracker);
    }
    return m_helpStatistics.get();
}

void StatisticsHandler::OnHelpAreaOpened(const QString& name)
{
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
