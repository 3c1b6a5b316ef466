#pragma once

#include "Statistics/ConversionStatistics.h"
#include "base/FilePath/ioPath.h"
#include "media/MediaClient/PresetStorage.h"

#include <QString>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Zelmar {
class IDataItemSource;
namespace App {
class ILaunchTypeProcessor;
}
namespace Tracking {
class GeneralZelmarTracker;
}
namespace Ostrel {
class HelpStatistics;
}

// The statistics hub of the main window: the program's own usage events reach the statistics
// tracker through it. Without a tracker (statistics off) every operation does nothing. GUI thread
// only.
class StatisticsHandler {
public:
    // The tracker defaults to the application context's general tracker, and to none when the
    // user declined sending statistics.
    StatisticsHandler(IDataItemSource& items, const ioPath& statisticsDumpPath,
        const std::shared_ptr<App::ILaunchTypeProcessor>& launchTypeProcessor,
        std::shared_ptr<Tracking::GeneralZelmarTracker> tracker = TrackerFromContext());
    ~StatisticsHandler();
    StatisticsHandler(const StatisticsHandler&) = delete;
    StatisticsHandler& operator=(const StatisticsHandler&) = delete;

    void SetPresetStorage(boost::intrusive_ptr<ClientAPI::PresetStorage> storage);
    // 0 nothing, 1 shut down, 2 hibernate after the conversion.
    void SetWhenCompleteMode(int mode);
    int GetWhenCompleteMode() const { return m_afterConversionMode; }

    void OnConvertStarted(const ConversionStatistics& info);
    void OnAllTranscodingFinished(const ConversionStatistics& info);
    void OnPresetChanged(std::uint32_t uid);
    // One item's conversion ended (info.itemUid, info.success; info.origin 1 from the trim window).
    void OnItemConverted(const ConversionStatistics& info);
    // A subtitle track is being written to a file of its own.
    void OnSubtitlesSaved();
    // A tab of the preset browser was clicked (0 popular, 1 devices, 2 video, 3 audio, 4 images,
    // 5 the user's own).
    void OnPresetsTabClicked(int tab);
    void OnDeviceDetectClicked();
    void OnDeviceDetected(bool detected);
    void OnExported(
        const std::string& moduleName, bool success, const std::map<std::string, std::string>& moduleParameters);

    static std::shared_ptr<Tracking::GeneralZelmarTracker> TrackerFromContext();

    // The help window and its areas: areas and hints are named by their ids.
    void OnHelpAreaOpened(const QString& name);
    void OnHelpAreaClosed(const QString& name);
    void OnHintViewed(const QString& name);
    // 0 the hint button, 1 the start button.
    void OnHelpWindowOpened(int button);
    void OnHelpWindowClosed();

private:
    Ostrel::HelpStatistics* Help();

    static void AppendConversionKind(const ConversionStatistics& info, std::map<std::string, std::string>& properties);

    IDataItemSource& m_items;
    int m_afterConversionMode = 0;
    boost::intrusive_ptr<ClientAPI::PresetStorage> m_presetStorage;
    std::shared_ptr<Tracking::GeneralZelmarTracker> m_tracker;
    ioPath m_statisticsDumpPath;
    std::shared_ptr<App::ILaunchTypeProcessor> m_launchTypeProcessor;
    std::unique_ptr<Ostrel::HelpStatistics> m_helpStatistics;
};

} // namespace Zelmar
