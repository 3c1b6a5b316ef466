#include "Statistics/StatisticsHandler.h"

#include "CompositionRoot/Container.h"
#include "Constants/ConversionErrorNames.h"
#include "Features/AIUpscaling/Adapters/StatisticsHandler.h"
#include "Features/Cut/Adapters/StatisticsHandler.h"
#include "Statistics/AcceleratorsPropertiesFiller.h"
#include "Statistics/AfterConversionModeFiller.h"
#include "Statistics/AppLanguageFiller.h"
#include "Statistics/CountryNameFiller.h"
#include "Statistics/CustomPresetSettingsFiller.h"
#include "Statistics/EffectsFiller.h"
#include "Statistics/HelpStatistics.h"
#include "Statistics/InputInfoFiller.h"
#include "Statistics/PlayerStatistics.h"
#include "Statistics/PresetParamsFiller.h"
#include "Statistics/PropertyText.h"
#include "Statistics/SessionInfoFiller.h"
#include "Statistics/StatisticsPrivacy.h"
#include "Statistics/UsedAccelerationFiller.h"
#include "app/AppCore/ICustomizationManager.h"
#include "app/AppFramework/Application.h"
#include "app/AppFramework/ILookAndFeelManager.h"
#include "app/LaunchType/ILaunchTypeProcessor.h"
#include "app/SettingsStore/IApplicationSettingsManager.h"
#include "app/SettingsStore/IProductSettingsManager.h"
#include "base/OsUtil/MonitorInfo.h"
#include "base/Version/Version.h"
#include "components/Subtitles/IStatisticTrackerAdapter.h"
#include "media/FormatConfig/IFormatCodec.h"
#include "media/FormatConfig/IFormatCodecAudio.h"
#include "media/FormatConfig/IFormatCodecVideo.h"
#include "media/FormatConfig/IPreset.h"
#include "media/MediaClient/MediaSourceInfo.h"
#include "media/OstrelCore/DataItem.h"
#include "media/OstrelCore/IDataItemSource.h"
#include "media/OstrelCore/PresetKinds.h"
#include "media/OstrelCore/Settings.h"
#include "stats/GeneralStats/CommonFiller.h"
#include "stats/GeneralStats/GeneralZelmarTracker.h"
#include "stats/GeneralStats/WorkStationFeaturesFiller.h"
#include "stats/SessionStatsInstance/SessionTrackerInstance.h"
#include "stats/StatsFactory/ApplicationTrackerFactory.h"
#include "ui/QtUtil/CountryFunc.h"

#include <QFileInfo>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/lexical_cast.hpp>
#include <glog/logging.h>

#include <cstdio>
#include <utility>

namespace Zelmar {

namespace {

using Properties = std::map<std::string, std::string>;

const char* const ConsentKey = "sendStatistics";

const char* YesNo(bool value)
{
    return value ? "YES" : "NO";
}

std::shared_ptr<App::ICustomizationManager> Customization()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetCustomizationManager() : nullptr;
}

std::shared_ptr<App::IApplicationSettingsManager> ApplicationSettings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetSettingsManager() : nullptr;
}

std::shared_ptr<App::IProductSettingsManager> ProductSettings()
{
    App::Application* application = App::Application::Instance();
    return application ? application->GetProductSettingsManager() : nullptr;
}

bool ConsentGiven()
{
    const std::shared_ptr<App::IProductSettingsManager> settings = ProductSettings();
    return !settings || settings->GetBool(ConsentKey, true);
}

std::string Decimal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

// Duration, size, bitrate, bitrate type and frame (or sample) rate of one file, under the given
// keys; nothing when the file cannot be probed.
void AppendFileInfoParameters(const ModelStreamInfo& stream, const ioPath& path, const std::vector<std::string>& keys,
    Properties& properties)
{
    try {
        const boost::intrusive_ptr<ClientAPI::MediaSourceInfo> info = ClientAPI::MediaSourceInfo::Create(path);
        if (!info || info->GetStreamCount() == 0) {
            return;
        }
        const std::size_t index = stream.streamId >= 0 && static_cast<std::size_t>(stream.streamId) < info->GetStreamCount()
            ? static_cast<std::size_t>(stream.streamId)
            : 0;
        properties[keys[0]] = std::to_string(static_cast<std::uint64_t>(info->GetFileDuration() / 1000000));
        properties[keys[1]] = std::to_string(info->GetFileSize() / 1024);
        const boost::intrusive_ptr<const Conf::IFormatCodec> codec = info->GetStreamCodec(index);
        properties[keys[2]] = std::to_string(codec ? static_cast<std::uint64_t>(codec->GetBitrate()) / 1000 : 0);
        properties[keys[3]] = codec ? codec->GetBitrateMode() : std::string();
        const Core::Property codecInfo = info->GetStreamCodecInfo(index);
        if (codecInfo.GetName() == Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO
            && codecInfo.ChildExists(Conf::IFormatCodecVideo::TAG_FPS)) {
            const Core::Property& fps = codecInfo.Child(Conf::IFormatCodecVideo::TAG_FPS);
            // The rate is kept as the ratio "num/den".
            const QString ratio = QString::fromStdString(Ostrel::PropertyText(fps));
            const double num = ratio.section(QLatin1Char('/'), 0, 0).toDouble();
            const double den = ratio.contains(QLatin1Char('/')) ? ratio.section(QLatin1Char('/'), 1, 1).toDouble() : 1.0;
            const double rate = den < 1 ? 0 : num / den;
            properties[keys[4]] = Decimal(rate);
        } else if (codecInfo.GetName() == Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO
            && codecInfo.ChildExists(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE)) {
            properties[keys[4]] = std::to_string(Ostrel::PropertyInteger(codecInfo.Child(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE)));
        }
    } catch (const std::exception& error) {
        LOG(ERROR) << "Error filling file info params: " << error.what();
    } catch (...) {
        LOG(ERROR) << "Error filling file info params: " << boost::current_exception_diagnostic_information();
    }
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
    HandOutTracker(nullptr);
    Ostrel::AIUpscaling::Adapters::StatisticsHandler::Instance().Reset();
    if (m_tracker) {
        TrackWindowSize();
        m_tracker->TrackEvent("SESSION_ENDED", {});
        m_tracker->TrackEvent(Tracking::GeneralZelmarTracker::APP_EXIT, {});
        m_tracker->Deinitialize();
    }
    if (const auto settings = ApplicationSettings()) {
        settings->UnregisterObserver(this);
    }
    if (const auto settings = ProductSettings()) {
        settings->UnregisterObserver(this);
    }
}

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
    auto language = std::make_shared<Fillers::AppLanguageFiller>([] {
        App::Application* application = App::Application::Instance();
        const auto lookAndFeel = application ? application->GetLookAndFeel() : nullptr;
        return lookAndFeel ? lookAndFeel->GetCurrentLocale() : std::string();
    });
    auto accelerators = std::make_shared<Fillers::AcceleratorsPropertiesFiller>();
    auto country = std::make_shared<Fillers::CountryNameFiller>(Util::GetCountryFunc());
    const auto sessions = Tracking::getSessionTrackerInstance();
    auto common = std::make_shared<Fillers::CommonFiller>(sessions ? sessions->SessionId() : std::string(), "", "");
    auto workStation = std::make_shared<Fillers::WorkStationFeaturesFiller>();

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
    m_tracker->RegisterFiller("SESSION_ENDED", std::make_shared<Fillers::SessionInfoFiller>(buildVersion));
    m_tracker->RegisterFiller("*", common, FillerKeyAll);

    Tracking::Initializer initializer;
    std::string userId;
    if (App::Application* application = App::Application::Instance()) {
        if (const auto hardware = application->GetHardwareInfo()) {
            userId = hardware->GetHardwareId();
        }
    }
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

    HandOutTracker(m_tracker);
    ReportFailedSessions();
    TrackApplicationStart();
}

void StatisticsHandler::HandOutTracker(const std::shared_ptr<Tracking::GeneralZelmarTracker>& tracker)
{
    Ostrel::PlayerStatistics::GetInstance().SetTracker(tracker);
    if (!tracker) {
        // The trim window and the subtitle editor keep the tracker they were given.
        return;
    }
    Ostrel::AIUpscaling::Adapters::StatisticsHandler::Instance().SetTracker(tracker);
    Ostrel::Adapters::StatisticsHandler::SetTracker(tracker);
    if (!App::Application::Instance()) {
        return;
    }
    try {
        if (const auto adapter
            = Ostrel::GetContainer()->resolve<Ostrel::Subtitles::Adapters::IStatisticTrackerAdapter>()) {
            adapter->SetTracker(tracker);
        }
    } catch (const std::exception& error) {
        LOG(ERROR) << "The subtitle editor gets no statistics tracker: " << error.what();
    }
}

void StatisticsHandler::ReportFailedSessions()
{
    const auto sessions = Tracking::getSessionTrackerInstance();
    if (!sessions) {
        return;
    }
    for (const std::string& id : sessions->BadSessionsList()) {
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
    const bool first = m_launchTypeProcessor->getApplicationLaunchType() == 1;
    m_tracker->TrackEvent(
        first ? Tracking::GeneralZelmarTracker::APP_FIRST_START : Tracking::GeneralZelmarTracker::APP_EVERY_START, {});
}

void StatisticsHandler::TrackWindowSize()
{
    const auto settings = ApplicationSettings();
    const int width = settings ? settings->GetInt(Settings::appWindowGeometryFixW, Settings::appWindowGeometryFixWDefault)
                               : Settings::appWindowGeometryFixWDefault;
    const QString monitor = QStringLiteral("%1x%2").arg(Core::MainMonitorWidth()).arg(Core::MainMonitorHeight());
    m_tracker->TrackEvent("WINDOW_SIZE",
        { { "CUSTOM_SIZE", YesNo(width >= 1280) }, { "MONITOR_WIDTH_HEIGHT", monitor.toUtf8().toStdString() } });
}

void StatisticsHandler::SetPresetStorage(boost::intrusive_ptr<ClientAPI::PresetStorage> storage)
{
    m_presetStorage = std::move(storage);
}

void StatisticsHandler::AppendConversionKind(const TranscodingInfo& info, Properties& properties)
{
    properties["PREVIEW_CONVERSION"] = YesNo(info.conversionKind == 1);
    properties["CUT_NO_CONVERSION"] = YesNo(info.conversionKind == 2);
    properties["ROTATE_NO_CONVERSION"] = YesNo(info.conversionKind == 3);
}

void StatisticsHandler::OnConvertStarted(const TranscodingInfo& info)
{
    if (!m_tracker) {
        return;
    }
    const std::string event = "CONVERT_STARTED";
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(
        event, std::make_shared<Tracking::Fillers::AfterConversionModeFiller>(m_afterConversionMode));
    Properties properties;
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

void StatisticsHandler::OnAllTranscodingFinished(const TranscodingInfo& info)
{
    if (!m_tracker) {
        return;
    }
    Properties properties {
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

void StatisticsHandler::OnItemStatusChanged(std::uint32_t uid, bool, bool isJoinedItem)
{
    if (!m_tracker || isJoinedItem) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    if (!item) {
        return;
    }
    const int status = item->GetStatus();
    if (!m_reportedStatuses[uid].insert(status).second) {
        return;
    }
    if (item->GetAudioStreams().size() != item->GetAudioStreamsInfo().size()) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_AUDIO_CHANGE", {});
    }
    TranscodingInfo info;
    info.itemUid = uid;
    switch (status) {
    case DataItemStatusReady:
        OnFileAdded(uid, false);
        break;
    case DataItemStatusCopyProtected:
        OnFileAdded(uid, true);
        break;
    case DataItemStatusConverted:
        info.success = true;
        OnItemConverted(info);
        break;
    case DataItemStatusFailed:
        OnItemConverted(info);
        break;
    case DataItemStatusCannotOpen:
        OnFileNotOpen(uid, false);
        break;
    case DataItemStatusDamaged:
        // The conversion core gives damaged and encrypted sources one status; the error says which.
        OnFileNotOpen(uid, item->GetProcessingError().GetErrorCode() == Proc::COPY_PROTECTED_MEDIA);
        break;
    default:
        break;
    }
}

void StatisticsHandler::OnFileAdded(std::uint32_t uid, bool copyProtected)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    if (!item) {
        return;
    }
    const std::string event = "FILE_ADDED";
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(event, std::make_shared<Tracking::Fillers::InputInfoFiller>(item));
    const Proc::ItemMetadata metadata = item->GetSourceMetadata();
    Properties properties {
        { "INPUT_AUDIO_TRACK_COUNT", std::to_string(item->GetAudioStreamsInfo().size()) },
        { "INPUT_VIDEO_TRACK_COUNT", std::to_string(item->GetVideoStreamsInfo().size()) },
        { "INPUT_SUBTITLE_TRACK_COUNT", std::to_string(item->GetSubtitleStreamsInfo().size()) },
        { "DURATION", std::to_string(metadata.duration / 1000000) },
        { "SIZE", QStringLiteral("%1").arg(metadata.fileSize / 1000000.0, 0, 'f', 2).toStdString() },
        { "FILE_EXTENSION", Ostrel::StatisticsFileExtension(*item) },
        { "COPY_PROTECTED_FILE", YesNo(copyProtected) },
        // The list never adds a subtitle file of its own accord.
        { "AUTO_ADDED_SUBTITLE", "NO" },
    };
    m_tracker->TrackEvent(event, properties);
}

void StatisticsHandler::OnFileNotOpen(std::uint32_t uid, bool drm)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    if (!item) {
        return;
    }
    const std::string event = "FILE_NOT_OPEN";
    m_tracker->ClearEvent(event);
    Properties properties;
    if (drm) {
        properties["ERROR_CODE"] = "DRM_FILE";
    } else {
        const Proc::ProcessingError error = item->GetProcessingError();
        const std::string name = Ostrel::GetConversionErrorName(error.GetErrorCode());
        properties["ERROR_CODE"] = name.empty() ? std::string("BAD_FILE") : name;
        properties["ERROR_DESCRIPTION"] = Ostrel::StatisticsErrorDescription(error.GetErrorDescription());
    }
    properties["DVD_INPUT"] = YesNo(item->IsDVD());
    properties["FILE_EXTENSION"] = Ostrel::StatisticsFileExtension(*item);
    m_tracker->TrackEvent(event, properties);
}

void StatisticsHandler::OnItemConverted(const TranscodingInfo& info)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(info.itemUid);
    if (!item) {
        return;
    }
    namespace Fillers = Tracking::Fillers;
    const std::string event = info.success ? "CONVERTING_SUCCESS" : "CONVERTING_FAILED";
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(
        event, std::make_shared<Fillers::UsedAccelerationFiller>(static_cast<int>(item->GetTranscodingFeatures())));
    m_tracker->RegisterFiller(event, std::make_shared<Fillers::PresetParamsFiller>(item->GetPreset()));
    m_tracker->RegisterFiller(event, std::make_shared<Fillers::EffectsFiller>(item));
    m_tracker->RegisterFiller(event, std::make_shared<Fillers::InputInfoFiller>(item));
    Properties properties { { "BITRATE_TYPE", item->GetTrimmedPreset().GetBitrateMode() } };
    if (info.origin == 1) {
        properties["CONVERT_FROM_TRIM"] = "YES";
    }
    if (!info.success) {
        const Proc::ProcessingError error = item->GetProcessingError();
        properties["ERROR_CODE"] = Ostrel::GetConversionErrorName(error.GetErrorCode());
        properties["ERROR_DESCRIPTION"] = Ostrel::StatisticsErrorDescription(error.GetErrorDescription());
    }
    AppendConversionParameters(*item, properties);
    m_tracker->TrackEvent(event, properties);
}

void StatisticsHandler::AppendConversionParameters(const DataItem& item, Properties& properties) const
{
    const TrimmedPreset preset = item.GetTrimmedPreset();
    const std::vector<ModelStreamInfo> video = item.GetVideoStreamsInfo();
    const std::vector<ModelStreamInfo> audio = item.GetEnabledAudioStreamsInfo();
    const Core::Property videoEncoder = preset.GetVideoEncoderSettings();
    const Core::Property audioEncoder = preset.GetAudioEncoderSettings();
    const bool usableVideo = !video.empty() && videoEncoder.Count() > 0;
    const bool usableAudio = !audio.empty() && audioEncoder.Count() > 0;
    if (!usableVideo && !usableAudio) {
        return;
    }
    const ModelStreamInfo& reference = usableVideo ? video.front() : audio.front();
    const ioPath source = item.GetSourcePath();
    const ioPath destination = item.GetDestinationPath();
    if (!QFileInfo::exists(QString::fromStdString(source.ToUtf8()))
        || !QFileInfo::exists(QString::fromStdString(destination.ToUtf8()))) {
        return;
    }
    Properties fileInfo;
    AppendFileInfoParameters(reference, source,
        { "INPUT_DURATION", "INPUT_SIZE", "INPUT_BITRATE", "INPUT_BITRATE_TYPE", "INPUT_FRAME_RATE" }, fileInfo);
    AppendFileInfoParameters(reference, destination,
        { "OUTPUT_DURATION", "OUTPUT_SIZE", "OUTPUT_BITRATE", "OUTPUT_BITRATE_TYPE", "OUTPUT_FRAME_RATE" }, fileInfo);
    for (auto& entry : fileInfo) {
        properties[entry.first] = entry.second;
    }
    if (preset.GetBitrateMode() == "VBR") {
        const Core::Property& encoder = usableVideo ? videoEncoder : audioEncoder;
        if (encoder.ChildExists(Conf::IFormatCodec::TAG_QUALITY)) {
            properties["OUTPUT_QUALITY"] = std::to_string(Ostrel::PropertyInteger(encoder.Child(Conf::IFormatCodec::TAG_QUALITY)));
        }
    } else {
        properties["OUTPUT_QUALITY"] = "NONE";
    }
}

void StatisticsHandler::OnPresetChanged(std::uint32_t uid)
{
    if (!m_tracker) {
        return;
    }
    const std::shared_ptr<DataItem> item = m_items.GetItem(uid);
    const Conf::IPresetPtr preset = item ? item->GetPreset() : nullptr;
    if (!preset || !preset->HasKey(Conf::IPreset::KEY_USER_PRESET)) {
        return;
    }
    const Conf::IPresetPtr stored = m_presetStorage ? m_presetStorage->GetPreset(preset->GetId()) : nullptr;
    const std::string event = "PRESET_CHANGE";
    m_tracker->ClearEvent(event);
    m_tracker->RegisterFiller(event, std::make_shared<Tracking::Fillers::CustomPresetSettingsFiller>(preset, stored));
    m_tracker->TrackEvent(event, {});
}

void StatisticsHandler::OnExported(
    const std::string& moduleName, bool success, const std::map<std::string, std::string>& moduleParameters)
{
    if (!m_tracker) {
        return;
    }
    Properties properties { { moduleName, success ? "SUCCESS" : "ERROR" } };
    // The module's own result wins over a parameter of the same name.
    for (const auto& parameter : moduleParameters) {
        properties.insert(Ostrel::StatisticsExportParameter(parameter.first, parameter.second));
    }
    m_tracker->TrackEvent("EXPORT", properties);
}

void StatisticsHandler::OnSubtitlesSaved()
{
    if (m_tracker) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_SUBTITLES_CHANGE", { { "SAVE", "YES" } });
    }
}

void StatisticsHandler::OnFileAudioChanged()
{
    if (m_tracker) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_AUDIO_CHANGE", { { "APPLY_TO_ALL", "YES" } });
    }
}

void StatisticsHandler::OnFileSizeChanged()
{
    if (m_tracker) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_SIZE_CHANGE", { { "APPLY_TO_ALL", "YES" } });
    }
}

void StatisticsHandler::OnFileSubtitlesChanged()
{
    if (m_tracker) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_SUBTITLES_CHANGE", { { "APPLY_TO_ALL", "YES" } });
    }
}

void StatisticsHandler::OnBitrateTypeChanged(int vbr)
{
    if (m_tracker) {
        m_tracker->TrackEvent("MAIN_WINDOW_FILE_SIZE_CHANGE", { { "BITRATE_TYPE", vbr != 0 ? "VBR" : "CBR" } });
    }
}

void StatisticsHandler::OnQualityDialogShown(std::uint32_t uid)
{
    if (!m_tracker) {
        return;
    }
    std::string type;
    if (const std::shared_ptr<DataItem> item = m_items.GetItem(uid)) {
        const TrimmedPreset preset = item->GetTrimmedPreset();
        type = Utils::IsStillImagePreset(preset) ? "IMAGE" : Utils::IsAudioPreset(preset) ? "AUDIO" : "VIDEO";
    }
    m_tracker->TrackEvent("MAIN_WINDOW_FILE_SIZE_CHANGE", { { "SHOWN", "YES" }, { "DIALOG_TYPE", type } });
}

void StatisticsHandler::OnAppliedEffectsClicked()
{
    if (m_tracker) {
        m_tracker->TrackEvent("APPLIED_EFFECTS_CLICKED", {});
    }
}

void StatisticsHandler::OnEffectsUndone(const std::string& tool)
{
    if (!m_tracker) {
        return;
    }
    static const std::map<std::string, std::string> names {
        { "Trim", "TRIM_REMOVE" },
        { "TransformVideo", "ROTATE_REMOVE" },
        { "StabilizeVideo", "STABILIZATION_REMOVE" },
        { "Watermark", "WATERMARK_REMOVE" },
        { "Crop", "CROP_REMOVE" },
        { "AdjustVideo", "ADJUSTMENTS_REMOVE" },
        { "AdjustAudio", "AUDIO_REMOVE" },
        { "Subtitles", "SUBTITLES_REMOVE" },
        { "Effects", "EFFECTS_REMOVE" },
        { "Upscaling", "EFFECT_UPSCALE" },
    };
    const auto name = names.find(tool);
    m_tracker->TrackEvent("UNDO_EFFECTS_MAIN_WINDOW", { { name != names.end() ? name->second : "", "YES" } });
}

void StatisticsHandler::OnFolderAdded(int fileCount, bool subfolder)
{
    if (m_tracker) {
        m_tracker->TrackEvent(
            "FOLDER_ADDED", { { "FILE_COUNT", std::to_string(fileCount) }, { "SUBFOLDER", YesNo(subfolder) } });
    }
}

void StatisticsHandler::OnToolsClicked(const std::string& tool)
{
    if (!m_tracker) {
        return;
    }
    static const std::map<std::string, std::string> names {
        { "$$FILTER_CUT_CONTROLLER$$", "TRIM_TAB" },
        { "$$GUI_EFFECT_ROTATE$$", "ROTATE_TAB" },
        { "$$GUI_EFFECT_STABILIZER$$", "STABILIZATION_TAB" },
        { "$$GUI_EFFECT_WATERMARK$$", "WATERMARK_TAB" },
        { "$$GUI_EFFECT_CROP$$", "CROP_TAB" },
        { "$$GUI_EFFECT_ADJUST_COLORS$$", "ADJUSTMENTS_TAB" },
        { "$$GUI_EFFECT_ADJUST_AUDIO$$", "AUDIO_TAB" },
        { "$$GUI_EFFECT_SUBTITLES", "SUBTITLES_TAB" },
        { "$$GUI_EFFECT_EFFECTS$$", "EFFECTS_TAB" },
        { "WATCH_FOLDER_TOOLS_ACTION", "WF_CLICKED" },
    };
    const auto name = names.find(tool);
    m_tracker->TrackEvent("TOOLS_CLICKED", { { name != names.end() ? name->second : "", "YES" } });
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

void StatisticsHandler::OnEditorLaunched(bool editor, bool testFile)
{
    if (!m_tracker || !editor) {
        return;
    }
    Properties properties;
    if (testFile) {
        properties["TEST_FILE_LAUNCH"] = "YES";
    }
    m_tracker->TrackEvent("EDITOR_LAUNCH", properties);
}

void StatisticsHandler::OnSoftwareOpenglChanged(bool software)
{
    OnPreferenceChanged("USE_SOFTWARE_OPENGL", YesNo(software));
}

void StatisticsHandler::OnPreferenceChanged(const std::string& key, const std::string& value)
{
    if (m_tracker) {
        m_tracker->TrackEvent("PREF_CHANGE", { { key, value } });
    }
}

void StatisticsHandler::OnUpdateShown(const Core::Version& current, const Core::Version& offered)
{
    if (!m_tracker) {
        return;
    }
    const std::string key = std::string("Usage/") + "UPDATE_FIRST_SHOW";
    const std::string currentText = Core::Util::VersionToString(current, 0, ".");
    const std::string offeredText = Core::Util::VersionToString(offered, 0, ".");
    const auto settings = ApplicationSettings();
    const std::string stored = settings ? settings->GetString(key, currentText) : currentText;
    if (settings) {
        settings->SetString(key, offeredText);
    }
    TrackUpdateEvent("UPDATE_ALL_SHOW", current, offered);
    if (stored != offeredText) {
        TrackUpdateEvent("UPDATE_FIRST_SHOW", current, offered);
    }
}

void StatisticsHandler::OnUpdateClicked(const Core::Version& current, const Core::Version& offered)
{
    if (m_tracker) {
        TrackUpdateEvent("UPDATE_CLICK", current, offered);
    }
}

void StatisticsHandler::TrackUpdateEvent(
    const std::string& event, const Core::Version& current, const Core::Version& offered)
{
    const std::string currentText = Core::Util::VersionToString(current, 0, ".");
    const std::string offeredText = Core::Util::VersionToString(offered, 0, ".");
    m_tracker->TrackEvent(event,
        { { "OLD_VERSION", currentText }, { "NEW_VERSION", offeredText },
            { "COMPLETE_INFO", "N;" + currentText + ";" + offeredText } });
}

StatisticsHandler::PreferenceMap& StatisticsHandler::PreferenceMapStorage()
{
    static PreferenceMap map;
    return map;
}

void StatisticsHandler::BuildPreferenceMap()
{
    PreferenceMap& map = PreferenceMapStorage();
    map["autoUpdate"] = { QVariant(true), "AUTO_UPDATE_CHECKING" };
    map["locale"] = { QVariant(QStringLiteral("unknown")), "APP_LANGUAGE" };
    map[Settings::overWriteExistingFiles] = { QVariant(Settings::overWriteExistingFilesDefault), "OVERWRITE_OUTPUT_FILES" };
    map[Settings::openFoldersAfterConversion]
        = { QVariant(Settings::openFoldersAfterConversionDefault), "OPEN_OUTPUT_FOLDER" };
    map[Settings::playSoundAfterConversion]
        = { QVariant(Settings::playSoundAfterConversionDefault), "PLAY_SOUND_AFTER_CONVERSION" };
    map[Settings::losslessConversion] = { QVariant(Settings::losslessConversionDefault), "HYPERPASS_ENABLED" };
}

void StatisticsHandler::OnSettingValueChanged(
    const std::string& key, const QVariant& value, const std::string& text, bool noPrevious)
{
    if (!m_tracker) {
        return;
    }
    const PreferenceMap& map = PreferenceMapStorage();
    const auto entry = map.find(key);
    if (entry == map.end()) {
        return;
    }
    if (noPrevious && value == entry->second.first) {
        return;
    }
    OnPreferenceChanged(entry->second.second, text);
}

void StatisticsHandler::OnBoolChanged(const std::string& key, bool value, const boost::optional<bool>& previous)
{
    if (key == ConsentKey && m_tracker) {
        // Honoured from this moment, both ways, by every holder of the tracker.
        m_tracker->SetSendingAllowed(value);
    }
    OnSettingValueChanged(key, QVariant(value), YesNo(value), !previous);
}

void StatisticsHandler::OnIntChanged(const std::string& key, int value, const boost::optional<int>& previous)
{
    OnSettingValueChanged(key, QVariant(value), std::to_string(value), !previous);
}

void StatisticsHandler::OnStringChanged(
    const std::string& key, const std::string& value, const boost::optional<std::string>& previous)
{
    OnSettingValueChanged(key, QVariant(QString::fromStdString(value)), value, !previous);
}

void StatisticsHandler::OnByteArrayChanged(
    const std::string&, const std::vector<unsigned char>&, const boost::optional<std::vector<unsigned char>>&)
{
}

void StatisticsHandler::OnInt64Changed(
    const std::string& key, std::int64_t value, const boost::optional<std::int64_t>& previous)
{
    OnSettingValueChanged(key, QVariant(static_cast<qlonglong>(value)), std::to_string(value), !previous);
}

void StatisticsHandler::OnDoubleChanged(const std::string& key, double value, const boost::optional<double>& previous)
{
    OnSettingValueChanged(key, QVariant(value), boost::lexical_cast<std::string>(value), !previous);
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
